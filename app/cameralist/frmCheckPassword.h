/*
 * Puts a window around CheckPasswordLogic: the caller installs the check through Logic() before
 * showing it and reads the verdict there afterwards.
 */
#pragma once
// The administrator-password prompt; the server judges the typed password.

#include "app/cameralist/CheckPasswordLogic.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class frmCheckPassword : public kui::Form {
    Q_OBJECT
public:
    frmCheckPassword();
    ~frmCheckPassword() override;

    // Stays valid for the life of the form, since logic_ is set once in the constructor.
    kestrum::cameralist::CheckPasswordLogic& Logic() { return *logic_; }

    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    QLabel* lblPassword = nullptr;
    std::unique_ptr<kestrum::cameralist::CheckPasswordLogic> logic_;
};
