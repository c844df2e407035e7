#pragma once
// The recording schedule of the camera the property dialog edits: one period
// by date, or a daily period on chosen days of the week. It fills itself from
// the camera record when it loads, and OK writes the record at once. The
// opener sets m_bDirtyConfig False, shows it modally and reads it back.

#include "platform/ui/Form.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kui {
class PVDate2;
class PVTime;
}  // namespace kui

namespace kestrum::propertydialog {

class frmSchedule : public kui::Form {
    Q_OBJECT
public:
    frmSchedule();

    bool m_bDirtyConfig = false;  // ended with OK

    std::array<QRadioButton*, 2> OptScheduleMode {};
    QGroupBox* fraDate = nullptr;
    QLabel* labAVIStart = nullptr;
    kui::PVDate2* txtAVIStartDateOfDate = nullptr;
    kui::PVTime* txtAVIStartTimeOfDate = nullptr;
    QLabel* labAVIStop = nullptr;
    kui::PVDate2* txtAVIStopDateOfDate = nullptr;
    kui::PVTime* txtAVIStopTimeOfDate = nullptr;
    QGroupBox* fraWeek = nullptr;
    std::array<QCheckBox*, 7> chkWeek {};
    kui::PVTime* txtAVIStartTimeOfWeek = nullptr;
    QLabel* labTo = nullptr;
    kui::PVTime* txtAVIStopTimeOfWeek = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void SetFonts();
};

}  // namespace kestrum::propertydialog
