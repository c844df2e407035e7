#pragma once
// Asks for a new account of the camera server: name, password and whether
// it may switch the I/O outputs. The opener reads the public members after
// the dialog has hidden itself.

#include "platform/ui/Form.h"

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrum::propertydialog {

class frmAddUser : public kui::Form {
    Q_OBJECT
public:
    frmAddUser();

    std::string UserName;
    std::string Password;
    bool IsEnableOutputControl = false;
    bool Cancel = false;
    // The accounts the property dialog lists, set by the opener.
    int ListedAccounts = 0;

    QLabel* lblUserName = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* txtPassword = nullptr;
    QCheckBox* chkOutputControl = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void SetFonts();
};

}  // namespace kestrum::propertydialog
