// The real program, offscreen, against a simulated camera server: the
// operator sets a camera's motion settings behind the Recording tab's
// Advance Setting button and leaves the properties with Cancel, which keeps
// them and the camera's dynamic recording; then sets a recording schedule
// the same way, and the schedule records the camera.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/modGlobals.h"
#include "app/propertydialog/PropertyPages.h"
#include "app/propertydialog/frmMotionSetting.h"
#include "app/propertydialog/frmProperty.h"
#include "app/propertydialog/frmSchedule.h"
#include "platform/camera/Gif89a.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/DateControls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/support/Camsim.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/ProgramAcceptance.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kestrum::testing::MakeCamsimProgram;
using kestrum::testing::PickTool;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;
using namespace kestrum::propertydialog;

// Camera -> Properties; the Recording tab's start mode and its Advance
// Setting button; the sub-dialog answered by `step`; then the properties'
// OK or Cancel.
template <class Dialog>
void AdvanceSetting(
    frmMain& main, kui::ScriptedModals& modals, std::function<void(Dialog&)> step, bool ok)
{
    constexpr bool schedule = std::is_same_v<Dialog, frmSchedule>;
    modals.OnNextModal([ok](kui::Form& form) {
        auto& dlg = dynamic_cast<frmProperty&>(form);
        auto& ui = dlg.RecordingPage().ui;
        dlg.tab->setCurrentWidget(&dlg.RecordingPage());
        (schedule ? ui.optSchedule : ui.optMotion)->setChecked(true);
        (schedule ? ui.cmdScheduleSetting : ui.cmdMotionActiveSetting)->click();
        (ok ? dlg.cmdOK : dlg.cmdCancel)->click();
    });
    modals.OnNextModal([step](kui::Form& form) { step(dynamic_cast<Dialog&>(form)); });
    PickTool(*main.tbr, "ID_CameraProperty");
}

TEST(RecordDialogsAcceptanceTest, MotionAndScheduleSettingsHoldAfterCancelAndTheScheduleRecords)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A camera recorded by hand, dynamically, with motion detection on.
    MakeCamsimProgram(dir, sim,
        "\tRecordingActionMode = n0\r\n\tRecordingOptions = n1\r\n"
        "\tMotionDetectMode = n4\r\n\tUseMotionDetect = n1\r\n");

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    list.SetSelectedIndex(0);

    // The alarm beep ticked; leaving the properties with Cancel keeps the
    // camera's dynamic recording.
    AdvanceSetting<frmMotionSetting>(
        main, modals,
        [](frmMotionSetting& m) {
            EXPECT_TRUE(m.chkMotion->isChecked());
            m.chkAlarm->setChecked(true);
            m.cmdOK->click();
        },
        false);
    EXPECT_EQ(
        modals.Shown(), (std::vector<std::string> {"frmLogin", "frmProperty", "frmMotionSetting"}));
    EXPECT_EQ(kestrum::CamLong(0, kestrum::MotionDetectMode), 1 | 4);
    EXPECT_TRUE(main.m_bIsConfigDirty());

    // Recording by schedule, in a window by date a few seconds long that
    // begins once the properties have closed: the schedule starts and stops
    // the recording by itself.
    list.SetSelectedIndex(0);
    const DATE start = rt::DateAdd(rt::Interval::Second, 10, rt::Now());
    const DATE stop = rt::DateAdd(rt::Interval::Second, 5, start);
    AdvanceSetting<frmSchedule>(
        main, modals,
        [&](frmSchedule& s) {
            s.OptScheduleMode[0]->setChecked(true);
            s.txtAVIStartDateOfDate->SetValue(rt::DateText(rt::DateOnly(start)).toStdString());
            s.txtAVIStartTimeOfDate->SetValue(rt::DateText(rt::TimeOnly(start)).toStdString());
            s.txtAVIStopDateOfDate->SetValue(rt::DateText(rt::DateOnly(stop)).toStdString());
            s.txtAVIStopTimeOfDate->SetValue(rt::DateText(rt::TimeOnly(stop)).toStdString());
            s.cmdOK->click();
        },
        true);
    EXPECT_EQ(modals.Shown().back(), "frmSchedule");
    EXPECT_EQ(modals.Unanswered(), 0);
    kcam::Gif89a& control = kui::Forms::Get<frmCam>().cam(kestrum::CtrlOfRow(0));
    EXPECT_TRUE(WaitFor([&] { return control.PlayState() == 2; }, 15000)) << "recording";
    EXPECT_TRUE(WaitFor([&] { return control.PlayState() == 1; }, 15000)) << "stopped";
    EXPECT_TRUE(boxes.Shown().empty());

    const std::string name = kestrum::CamText(0, kestrum::SysName);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(
             dir.filePath("rec/" + QString::fromStdString(name)).toStdString()))
        files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".avi");

    StopProgram(main);
}

}  // namespace
