#pragma once
// Asks for the name of a new folder.

#include "platform/ui/Form.h"

#include <string>

class QLineEdit;
class QPushButton;

class frmNewFolder : public kui::Form {
    Q_OBJECT
public:
    frmNewFolder();

    // The name as typed after OK; "" after Cancel. Kept by the caller after
    // the window is gone.
    static std::string NewFolderPath;

    QLineEdit* txtNewFolder = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
};
