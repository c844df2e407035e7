#pragma once
// The add-camera dialog: a camera server by its address, or from the LAN
// search.

#include "app/cameralist/AddCamLogic.h"
#include "app/cameralist/CameraListWindows.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class frmAddCam : public kui::Form, private kestrum::cameralist::AddressBox {
    Q_OBJECT
public:
    frmAddCam();
    ~frmAddCam() override;

    kestrum::cameralist::AddCamMembers& Members() { return logic_->members; }

    QLineEdit* txtIPAddress = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdBrowse = nullptr;

    void cmdAdd_Click();
    void cmdBrowse_Click();
    void cmdCancel_Click();

    // Each opening starts as the first one: an empty address box with the
    // keyboard focus, Add disabled, nothing kept of the last attempt.
    void StartAfresh();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void txtIPAddress_Change();

    std::string Text() override;
    void SetText(const std::string& text) override;
    void SelectAll() override;

    QLabel* lblIPAddress = nullptr;
    kcam::Gif89a camTemp;
    kestrum::cameralist::LoginCamPrompt login_;
    std::unique_ptr<kestrum::cameralist::AddCamLogic> logic_;
};
