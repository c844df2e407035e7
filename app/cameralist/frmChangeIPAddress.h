/*
 * Carries an address change between its caller and ChangeIPLogic: the starting values go in
 * through Members() before the window is shown, and the result is read from there afterwards.
 */
#pragma once
// The address change of a server found by the LAN search.

#include "app/cameralist/ChangeIPLogic.h"
#include "platform/ui/Form.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class frmChangeIPAddress : public kui::Form, private kestrum::cameralist::ChangeIPBoxes {
    Q_OBJECT
public:
    frmChangeIPAddress();
    ~frmChangeIPAddress() override;

    // The struct belongs to the logic, so the reference is good only as long as this form lives.
    kestrum::cameralist::ChangeIPMembers& Members() { return logic_->members; }

    QLineEdit* txtIPAddress = nullptr;
    QLineEdit* txtSubnetMask = nullptr;
    QLineEdit* txtDefaultGateway = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    std::string Text(kestrum::cameralist::ChangeIPField field) override;
    void SelectAll(kestrum::cameralist::ChangeIPField field) override;
    QLineEdit* Box(kestrum::cameralist::ChangeIPField field) const;

    QLabel* lblIPAddress = nullptr;
    QLabel* lblSubnetMask = nullptr;
    QLabel* lblDefaultGateway = nullptr;
    // Both cameras are declared ahead of logic_, which refers to them, so member destruction takes
    // the logic first.
    kcam::Gif89a camProbe;
    kcam::Gif89a camTemp;
    std::unique_ptr<kestrum::cameralist::ChangeIPLogic> logic_;
};
