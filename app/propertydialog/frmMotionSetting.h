#pragma once
// How the program reacts to motion on the camera the property dialog edits:
// detection and sensitivity, alarm beep and alert mail, and the two forced
// trigger outputs. It fills itself from the camera record when it loads, and
// OK writes the record at once. The opener sets m_bDirtyConfig False, shows
// it modally and reads it back.

#include "platform/ui/Form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kui {
class Slider;
}

namespace kestrum::propertydialog {

struct NumberRule;

class frmMotionSetting : public kui::Form {
    Q_OBJECT
public:
    frmMotionSetting();

    bool m_bDirtyConfig = false;  // ended with OK

    QCheckBox* chkMotion = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* labSensitivity = nullptr;
    kui::Slider* Slider1 = nullptr;
    QLabel* labMin = nullptr;
    QLabel* labMax = nullptr;
    QCheckBox* chkAlarm = nullptr;
    QCheckBox* chkSendEMail = nullptr;
    QLabel* labMailServer = nullptr;
    QLineEdit* txtMailServer = nullptr;
    QLabel* labFrom = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLabel* labTo = nullptr;
    QLineEdit* txtTo = nullptr;
    QLabel* labSubject = nullptr;
    QLineEdit* txtSubject = nullptr;
    QLabel* labNextTime = nullptr;
    QLineEdit* txtNextTime = nullptr;
    QLabel* labSec = nullptr;

    // The two trigger rows: the box, and the six controls it enables.
    struct TriggerRow {
        QCheckBox* box = nullptr;
        QLabel* onTimeLabel = nullptr;
        QLineEdit* onTime = nullptr;  // seconds
        QLabel* onTimeUnit = nullptr;
        QLabel* intervalLabel = nullptr;
        QLineEdit* interval = nullptr;  // minutes
        QLabel* intervalUnit = nullptr;
    };
    TriggerRow Trigger[2];

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void SetFonts();
    void SetCaptions();
    void NumberChanged(QLineEdit& field, const NumberRule& rule);
    void EnableTriggerRow(const TriggerRow& row);
};

}  // namespace kestrum::propertydialog
