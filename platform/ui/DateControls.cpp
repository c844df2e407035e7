/*
 * Provides date and time pickers whose value is a text in a fixed format. SetValue has the runtime
 * parse the text and raises run-time error 380 if that fails; Value formats the current setting
 * independently of the locale. Edits by the operator and by the program both end in the Change
 * event.
 */
#include "platform/ui/DateControls.h"

#include "platform/ui/ControlError.h"

#include "platform/runtime/DateTime.h"

namespace kui {

// The pickers read the program's fixed date and time texts through the
// runtime; a date picker needs a date in the text, a time picker takes the
// time of day of whatever the text holds.
std::optional<QDate> ParseDateText(const std::string& text)
{
    const QString q = QString::fromStdString(text);
    // A date needs a slash or a hyphen, so a bare time such as "12:30" is turned away before the
    // runtime parses it.
    if (!q.contains(QLatin1Char('/')) && !q.contains(QLatin1Char('-')))
        return std::nullopt;
    const auto value = rt::ParseDateText(q);
    if (!value)
        return std::nullopt;
    const rt::DateParts d = rt::SplitDate(*value);
    return QDate(d.year, d.month, d.day);
}

// Needs no separator check: a date in the text is ignored, and only hour, minute and second are
// used.
std::optional<QTime> ParseTimeText(const std::string& text)
{
    const auto value = rt::ParseDateText(QString::fromStdString(text));
    if (!value)
        return std::nullopt;
    const rt::DateParts t = rt::SplitDate(*value);
    return QTime(t.hour, t.minute, t.second);
}

PVDate2::PVDate2(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    // Connected after the base class has taken today's date, so construction raises no Change.
    // Setting the date already shown raises none either.
    connect(this, &QDateEdit::dateChanged, this, &PVDate2::Change);
}

std::string PVDate2::Value() const
{
    return date().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
}

void PVDate2::SetValue(const std::string& text)
{
    const auto parsed = ParseDateText(text);
    // Thrown before setDate, so a refused text leaves the old date in place.
    if (!parsed)
        throw ControlError(kErrInvalidPropertyValue, "Invalid property value", "PVDate2");
    setDate(*parsed);
}

PVTime::PVTime(QWidget* parent) : QTimeEdit(QTime::currentTime(), parent)
{
    setDisplayFormat(QStringLiteral("H:mm:ss"));
    connect(this, &QTimeEdit::timeChanged, this, &PVTime::Change);
}

std::string PVTime::Value() const
{
    // The hour has no leading zero, while minutes and seconds have two digits: five past nine
    // gives "9:05:00".
    return time().toString(QStringLiteral("H:mm:ss")).toStdString();
}

void PVTime::SetValue(const std::string& text)
{
    const auto parsed = ParseTimeText(text);
    if (!parsed)
        throw ControlError(kErrInvalidPropertyValue, "Invalid property value", "PVTime");
    setTime(*parsed);
}

}  // namespace kui
