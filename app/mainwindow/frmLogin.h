/*
 * Declares the login dialog, whose caller shows it modally and reads the result flags afterwards.
 */
#pragma once
// The operator's login at start-up.

#include "platform/ui/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public kui::Form {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Valid once the form is hidden or closed. Both start as false, so a form that was not
    // answered does not count as a login.
    bool LoginSucceeded = false;
    bool Cancel = false;

    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void txtUserName_Change();

    QLabel* Image1 = nullptr;
    QLabel* lblUserName = nullptr;
    QLabel* lblPassword = nullptr;
};
