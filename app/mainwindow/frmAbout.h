#pragma once
// The about box: title, version, description and legal notice.

#include "app/program/ProgramServices.h"
#include "platform/ui/Form.h"

#include <optional>

class QLabel;
class QPushButton;

class frmAbout : public kui::Form {
    Q_OBJECT
public:
    frmAbout();

    QLabel* picIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QPushButton* cmdOK = nullptr;

    void cmdOK_Click();

protected:
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

private:
    // The main window's timer1 is off while the box is loaded.
    std::optional<kestrum::Timer1OffScope> timer1Off_;
};
