#pragma once
// The options dialog: the login account, the recording-disk rules and the
// HTTP proxy of the camera controls, written to main.ini at OK.

#include "app/mainwindow/OptionsLogic.h"
#include "app/program/ProgramServices.h"
#include "platform/ui/Form.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmOptions : public kui::Form {
    Q_OBJECT
public:
    frmOptions();

    bool Cancel = true;

    QTabWidget* tab = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    QLineEdit* txtConfirm = nullptr;
    QCheckBox* chkLoadConfiguration = nullptr;
    QLineEdit* txtAVIDiskReservedSpace = nullptr;
    QCheckBox* chkUseRecycle = nullptr;
    QRadioButton* optRecycleBySpace = nullptr;
    QRadioButton* optRecycleByTime = nullptr;
    QLineEdit* txtRecycleTime = nullptr;
    QLabel* Label1 = nullptr;
    QCheckBox* chkAlwaysKeep = nullptr;
    QGroupBox* fraProxy = nullptr;
    QCheckBox* chkProxyflag = nullptr;
    QLineEdit* txtProxyHost = nullptr;
    QLineEdit* txtProxyPort = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    kestrum::OptionsFields Fields() const;
    void RecycleFieldsEnabled(bool on);
    bool isLoadingOptions_ = false;
    bool refillPending_ = false;
    // The main window's timer1 is off from the filling until the dialog hides.
    std::optional<kestrum::Timer1OffScope> timer1Off_;
};
