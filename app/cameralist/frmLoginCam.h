#pragma once
// The camera login prompt: a user name and a password for a camera server.

#include "platform/ui/Form.h"

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLoginCam : public kui::Form {
    Q_OBJECT
public:
    frmLoginCam();

    bool Cancel = false;
    std::string UserName;
    std::string Password;

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    QLabel* lblUserName = nullptr;
    QLabel* lblPassword = nullptr;
};
