/*
 * Declares an adapter that implements the exchange's PropertyControls interface on top of the
 * dialog form. It holds one reference to the form and no copies of values, so a read gives what
 * the widget shows at that moment and a write takes effect there directly.
 */
#pragma once
// The property dialog's controls as the settings exchange reaches them: by
// name, with the events an edit would raise.

#include "app/camerasettings/PropertyControls.h"

// Declared outside the namespace because the form is a global class; a declaration inside would
// name a different type.
class frmProperty;
class QWidget;

namespace kestrum::propertydialog {

// Final, and without state of its own beyond the reference, so a second instance over the same
// dialog would act on the same widgets.
class DialogControls final : public camerasettings::PropertyControls {
public:
    explicit DialogControls(frmProperty& dialog) : dialog_(dialog) { }

    camerasettings::PropertyMembers& Members() override;

    std::string Text(const std::string& control) const override;
    void SetText(const std::string& control, const std::string& text) override;
    void SetMaxLength(const std::string& control, int length) override;

    bool Value(const std::string& control) const override;
    void SetValue(const std::string& control, bool on) override;

    void Clear(const std::string& list) override;
    void AddItem(const std::string& list, const std::string& text) override;
    int ListCount(const std::string& list) const override;
    int ListIndex(const std::string& list) const override;
    void SetListIndex(const std::string& list, int index) override;

    int Position(const std::string& control) const override;
    void SetPosition(const std::string& control, int value) override;

    std::string PathText(const std::string& rowKey, int subItem) const override;
    void SetPathText(const std::string& rowKey, int subItem, const std::string& text) override;
    void SetPathChecked(const std::string& rowKey, bool checked) override;

    void SelectTab(const std::string& key) override;
    std::string SelectedTab() const override;
    void FocusAndSelect(const std::string& control) override;
    kcam::Gif89a& camPreview() override;

    void RefreshUserList() override;
    void ValidateWlanChannel() override;
    void Hide() override;
    void ShowProgress(const std::string& caption, int opTimeMs) override;

private:
    // The body is in the source file, so code elsewhere cannot instantiate it.
    template <class T>
    T& Find(const std::string& control) const;
    int PathRow(const std::string& rowKey) const;

    // Not owned; the dialog must outlive this object.
    frmProperty& dialog_;
};

}  // namespace kestrum::propertydialog
