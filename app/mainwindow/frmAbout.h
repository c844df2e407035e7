#pragma once
// The about box: title, version, description and legal notice.

#include "platform/ui/Form.h"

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
};
