#pragma once
// The controls of a record dialog (frmSchedule, frmMotionSetting) found by
// their object names among the window's children.

#include "app/propertydialog/RecordDialogControls.h"

#include <string>

class QWidget;

namespace kestrum::propertydialog {

class RecordDialogWidgets final : public RecordDialogControls {
public:
    explicit RecordDialogWidgets(QWidget& form) : form_(form) { }

    std::string Text(const std::string& control) const override;
    void SetText(const std::string& control, const std::string& text) override;
    bool Checked(const std::string& control) const override;
    void SetChecked(const std::string& control, bool on) override;
    int Position(const std::string& control) const override;
    void SetPosition(const std::string& control, int value) override;

private:
    template <class T>
    T& Find(const std::string& control) const;
    QWidget& form_;
};

// m_iActiveCamera of the loaded property dialog, which names the camera a
// record dialog edits; empty (no camera) when the property dialog is not
// loaded.
std::string PropertyDialogCamera();

}  // namespace kestrum::propertydialog
