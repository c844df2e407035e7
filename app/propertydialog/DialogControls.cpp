/*
 * Carries out the settings exchange's requests on the dialog's widgets, which it addresses by
 * name. Most calls go through Find, which looks the widget up and casts it to the type the call
 * needs; the path list adds a second lookup from row key to row number. A missing control, row or
 * member is raised as a run-time error under the source name frmProperty. Tabs, preview, user list
 * and progress are passed straight to the dialog.
 */
#include "app/propertydialog/DialogControls.h"

#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmProperty.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ListControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace kestrum::propertydialog {

namespace {

constexpr long kNoSuchControl = 35601;  // element not found
constexpr long kNoSuchMember = 438;     // the control does not offer the member
constexpr long kInvalidValue = 380;

// Being noreturn, it may end functions that have a return value, such as Text and Position,
// without a return after it.
[[noreturn]] void NoMember(const std::string& control, const char* member)
{
    throw rt::RuntimeError(kNoSuchMember, control + " has no " + member, "frmProperty");
}

}  // namespace

// Tells two failures apart: an unknown name raises 35601, a widget of another type raises 438.
// Find<QWidget> therefore checks existence alone, and callers that accept several types use it and
// cast afterwards. The definition can stay in this file because its callers are here.
template <class T>
T& DialogControls::Find(const std::string& control) const
{
    QWidget* w = dialog_.Control(QString::fromStdString(control));
    if (!w)
        throw rt::RuntimeError(kNoSuchControl, "no control " + control, "frmProperty");
    T* typed = qobject_cast<T*>(w);
    if (!typed)
        NoMember(control, "such member");
    return *typed;
}

camerasettings::PropertyMembers& DialogControls::Members()
{
    return dialog_.Members();
}

std::string DialogControls::Text(const std::string& control) const
{
    QWidget& w = Find<QWidget>(control);
    if (auto* box = qobject_cast<QLineEdit*>(&w))
        return box->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(&w))
        return label->text().toStdString();
    NoMember(control, "Text");
}

void DialogControls::SetText(const std::string& control, const std::string& text)
{
    QWidget& w = Find<QWidget>(control);
    const QString value = QString::fromStdString(text);
    if (auto* box = qobject_cast<QLineEdit*>(&w)) {
        kui::SetBoxText(*box, value);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        label->setText(value);
        return;
    }
    NoMember(control, "Text");
}

void DialogControls::SetMaxLength(const std::string& control, int length)
{
    // QLineEdit would accept no text at all with a maximum of 0, so zero and negative lengths are
    // turned into 32767, Qt's own default.
    Find<QLineEdit>(control).setMaxLength(length > 0 ? length : 32767);
}

bool DialogControls::Value(const std::string& control) const
{
    // QAbstractButton is the common base of option buttons and check boxes, so one call serves
    // both.
    return Find<QAbstractButton>(control).isChecked();
}

void DialogControls::SetValue(const std::string& control, bool on)
{
    QAbstractButton& button = Find<QAbstractButton>(control);
    // Qt ignores setChecked(false) on the checked button of an auto-exclusive group, so
    // exclusivity has to be off while the button is cleared.
    if (qobject_cast<QRadioButton*>(&button) && !on && button.isChecked()) {
        // An option button cleared by the program leaves its group with none.
        button.setAutoExclusive(false);
        button.setChecked(false);
        // Without this the button would no longer be cleared when another one in its group is
        // selected.
        button.setAutoExclusive(true);
        return;
    }
    button.setChecked(on);
}

void DialogControls::Clear(const std::string& list)
{
    Find<QComboBox>(list).clear();
}

void DialogControls::AddItem(const std::string& list, const std::string& text)
{
    Find<QComboBox>(list).addItem(QString::fromStdString(text));
}

int DialogControls::ListCount(const std::string& list) const
{
    return Find<QComboBox>(list).count();
}

int DialogControls::ListIndex(const std::string& list) const
{
    return Find<QComboBox>(list).currentIndex();
}

// An index of -1 means no selection and is valid even for an empty list. With three entries, -1 to
// 2 are accepted and 3 raises error 380.
void DialogControls::SetListIndex(const std::string& list, int index)
{
    QComboBox& box = Find<QComboBox>(list);
    if (index < -1 || index >= box.count())
        throw rt::RuntimeError(kInvalidValue, "list index out of range", "frmProperty");
    // QComboBox emits nothing when the index stays the same, so the signal is emitted here by hand
    // for handlers that depend on it.
    if (box.currentIndex() == index)
        emit box.currentIndexChanged(index);  // Click is raised for the same entry too
    else
        box.setCurrentIndex(index);
}

// Serves the two widget types that hold a number, sliders and up-down buttons; other controls
// raise error 438.
int DialogControls::Position(const std::string& control) const
{
    QWidget& w = Find<QWidget>(control);
    if (auto* slider = qobject_cast<kui::Slider*>(&w))
        return slider->Value();
    if (auto* ud = qobject_cast<kui::UpDown*>(&w))
        return ud->Value();
    NoMember(control, "Value");
}

void DialogControls::SetPosition(const std::string& control, int value)
{
    QWidget& w = Find<QWidget>(control);
    if (auto* slider = qobject_cast<kui::Slider*>(&w))
        return slider->SetValue(value);
    if (auto* ud = qobject_cast<kui::UpDown*>(&w))
        return ud->SetValue(value);
    NoMember(control, "Value");
}

// The key is resolved again on each call, so callers never hold a row number. A negative result
// from FindKey means that no row has the key.
int DialogControls::PathRow(const std::string& rowKey) const
{
    const int row = Find<kui::PVListBox>("ListViewPath").Model().FindKey(rowKey);
    if (row < 0)
        throw rt::RuntimeError(kNoSuchControl, "no row " + rowKey, "frmProperty");
    return row;
}

std::string DialogControls::PathText(const std::string& rowKey, int subItem) const
{
    return Find<kui::PVListBox>("ListViewPath").Model().CellText(PathRow(rowKey), subItem);
}

void DialogControls::SetPathText(const std::string& rowKey, int subItem, const std::string& text)
{
    Find<kui::PVListBox>("ListViewPath").Model().SetCellText(PathRow(rowKey), subItem, text);
}

void DialogControls::SetPathChecked(const std::string& rowKey, bool checked)
{
    Find<kui::PVListBox>("ListViewPath").Model().SetChecked(PathRow(rowKey), checked);
}

void DialogControls::SelectTab(const std::string& key)
{
    dialog_.tab->SelectTab(key);
}

std::string DialogControls::SelectedTab() const
{
    return dialog_.tab->SelectedKey();
}

void DialogControls::FocusAndSelect(const std::string& control)
{
    kui::FocusAndSelectText(Find<QWidget>(control));
}

kcam::Gif89a& DialogControls::camPreview()
{
    return dialog_.ImagePage().PreviewCamera();
}

void DialogControls::RefreshUserList()
{
    dialog_.RefreshUserList();
}

void DialogControls::ValidateWlanChannel()
{
    dialog_.ValidateWlanChannel();
}

void DialogControls::Hide()
{
    dialog_.Hide();
}

void DialogControls::ShowProgress(const std::string& caption, int opTimeMs)
{
    // The qualified name is needed: inside the class, plain ShowProgress finds this two-argument
    // member, which hides the free function.
    propertydialog::ShowProgress(dialog_, caption, opTimeMs);
}

}  // namespace kestrum::propertydialog
