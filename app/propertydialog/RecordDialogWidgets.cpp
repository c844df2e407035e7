/*
 * Carries out the text, check and position calls of the record dialogs on real widgets. Each call
 * looks its widget up by object name through Find and keeps no pointer afterwards. A missing
 * widget or one of an unsuitable class ends in a ControlError, so callers run these calls inside a
 * step that can be skipped.
 */
#include "app/propertydialog/RecordDialogWidgets.h"

#include "app/propertydialog/frmProperty.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/DateControls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLineEdit>

namespace kestrum::propertydialog {

namespace {

constexpr int kNoSuchMember = 438;

[[noreturn]] void NoMember(const std::string& control, const char* member)
{
    throw kui::ControlError(kNoSuchMember, control + " has no " + member);
}

}  // namespace

// Tells two failures apart: no child of that name, and a child that is not a T. findChild also
// searches nested children, so a control inside a frame is found. The body stands in this source
// file, so the template can be used from here only.
template <class T>
T& RecordDialogWidgets::Find(const std::string& control) const
{
    auto* w = form_.findChild<QWidget*>(QString::fromStdString(control));
    if (!w)
        throw kui::ControlError(kui::kErrElementNotFound, "no control " + control);
    T* typed = qobject_cast<T*>(w);
    if (!typed)
        NoMember(control, "such member");
    return *typed;
}

std::string RecordDialogWidgets::Text(const std::string& control) const
{
    // Any widget is accepted first, since its class decides how the text is read. A check box, for
    // example, matches none of the three and reaches NoMember, which does not return.
    QWidget& w = Find<QWidget>(control);
    if (auto* box = qobject_cast<QLineEdit*>(&w))
        return box->text().toStdString();
    if (auto* date = qobject_cast<kui::PVDate2*>(&w))
        return date->Value();
    if (auto* time = qobject_cast<kui::PVTime*>(&w))
        return time->Value();
    NoMember(control, "Text");
}

void RecordDialogWidgets::SetText(const std::string& control, const std::string& text)
{
    QWidget& w = Find<QWidget>(control);
    const QString value = QString::fromStdString(text);
    if (auto* box = qobject_cast<QLineEdit*>(&w)) {
        kui::SetBoxText(*box, value);
    } else if (auto* date = qobject_cast<kui::PVDate2*>(&w)) {
        date->SetValue(text);
    } else if (auto* time = qobject_cast<kui::PVTime*>(&w)) {
        time->SetValue(text);
    } else {
        NoMember(control, "Text");
    }
}

bool RecordDialogWidgets::Checked(const std::string& control) const
{
    return Find<QAbstractButton>(control).isChecked();
}

void RecordDialogWidgets::SetChecked(const std::string& control, bool on)
{
    Find<QAbstractButton>(control).setChecked(on);
}

int RecordDialogWidgets::Position(const std::string& control) const
{
    return Find<QAbstractSlider>(control).value();
}

void RecordDialogWidgets::SetPosition(const std::string& control, int value)
{
    Find<QAbstractSlider>(control).setValue(value);
}

std::string PropertyDialogCamera()
{
    // An empty result is no number, so RowOf turns it into row -1.
    if (!kui::Forms::IsLoaded<frmProperty>())
        return {};
    return kui::Forms::Get<frmProperty>().m_iActiveCamera;
}

}  // namespace kestrum::propertydialog
