#include "platform/ui/DateControls.h"

#include "platform/ui/ControlError.h"

#include <QRegularExpression>
#include <QStringList>

namespace kui {
namespace {

QStringList Words(const std::string& text)
{
    return QString::fromStdString(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

} // namespace

std::optional<QDate> ParseDateText(const std::string& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})[/-](\\d{1,2})[/-](\\d{1,2})$"));
    for (const QString& word : Words(text)) {
        const auto m = form.match(word);
        if (!m.hasMatch())
            continue;
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<QTime> ParseTimeText(const std::string& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    for (const QString& word : Words(text)) {
        const auto m = form.match(word);
        if (!m.hasMatch())
            continue;
        const QTime time(m.captured(1).toInt(), m.captured(2).toInt(),
                         m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
        return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
    }
    return std::nullopt;
}

PVDate2::PVDate2(QWidget* parent) : QDateEdit(QDate::currentDate(), parent)
{
    setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, &PVDate2::Change);
}

std::string PVDate2::Value() const { return date().toString(QStringLiteral("yyyy/MM/dd")).toStdString(); }

void PVDate2::SetValue(const std::string& text)
{
    const auto parsed = ParseDateText(text);
    if (!parsed)
        throw ControlError(kErrInvalidPropertyValue, "Invalid property value", "PVDate2");
    setDate(*parsed);
}

PVTime::PVTime(QWidget* parent) : QTimeEdit(QTime::currentTime(), parent)
{
    setDisplayFormat(QStringLiteral("H:mm:ss"));
    connect(this, &QTimeEdit::timeChanged, this, &PVTime::Change);
}

std::string PVTime::Value() const { return time().toString(QStringLiteral("H:mm:ss")).toStdString(); }

void PVTime::SetValue(const std::string& text)
{
    const auto parsed = ParseTimeText(text);
    if (!parsed)
        throw ControlError(kErrInvalidPropertyValue, "Invalid property value", "PVTime");
    setTime(*parsed);
}

} // namespace kui
