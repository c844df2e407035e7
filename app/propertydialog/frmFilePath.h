#pragma once
// One recording folder of the property dialog's folder list: its folder, and
// whether it is enabled and the one in use. The opener sets the members,
// shows the dialog modally and reads them back; the dialog writes nothing
// itself.

#include "platform/ui/Form.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace kestrum::propertydialog {

class frmFilePath : public kui::Form {
    Q_OBJECT
public:
    frmFilePath();

    bool m_bDirtyConfig = false;  // ended with OK (or browsed)
    std::string m_sPath;
    bool m_bChecked = false;
    bool m_bWorkIng = false;
    std::int16_t m_lPathIndex = 0;

    QGroupBox* fraPath = nullptr;
    QCheckBox* chkPath = nullptr;
    QLineEdit* txtWorkingPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QCheckBox* chkWorkingPath = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdBrowse_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void SetFonts();
};

}  // namespace kestrum::propertydialog
