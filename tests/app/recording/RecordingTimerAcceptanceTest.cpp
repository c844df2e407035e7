// The real program, offscreen, against a simulated camera server, its
// recording timer run by its own timer: a schedule records the camera into
// small files on a disk short of space; the low-space box stays open, as
// when nobody is at the desk, and meanwhile the files are split at their
// size and the schedule's end stops the recording on time.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/recording/RecordingPorts.h"
#include "platform/camera/Gif89a.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QtServices.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::ScheduleByDate;
using kestrum::testing::ScheduleByWeek;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

constexpr double kMiB = 1048576.0;

QMessageBox* OpenBox()
{
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

TEST(RecordingTimerAcceptanceTest, SplitsAndTheScheduleEndGoOnWhileTheLowSpaceBoxWaits)
{
    QApplication& app = UiTestApp();
    (void)app;
    camtest::CamsimProcess sim(1, {"--pictures", "detailed", "--fps", "30"});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Files split at 3 MB (a split at every tick would leave the schedule's
    // end no tick to be seen at); a schedule by date that begins once the program
    // runs and ends fourteen seconds later.
    const DATE start = rt::DateAdd(rt::Interval::Second, 8, rt::Now());
    const DATE stop = rt::DateAdd(rt::Interval::Second, 14, start);
    MakeProgramFolder(dir.path(), 1,
        CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, dir.filePath("rec")) +
            "\tAVIFileMode = n0\r\n\tAVIFileSize = n4\r\n" + ScheduleByDate(start, 14));
    // Recycling by space (1000 MB kept free, the least the program keeps).
    {
        QFile mainIni(dir.filePath("main.ini"));
        ASSERT_TRUE(mainIni.open(QIODevice::Append));
        mainIni.write("\tUseOverWrite = n1\r\n\tOverWriteMode = n1\r\n");
    }
    // 100 MB free, below the program's 300 MB warning line.
    kestrum::testing::FixedFreeSpace disk(100 * kMiB);
    BindProgram(dir.path(), &disk);

    // The program's own boxes, each in its modal loop.
    kui::QtMessageBoxes qtBoxes;
    kui::MessageBoxService* previousBoxes = kui::SetMessageBoxService(&qtBoxes);
    kui::ScriptedModals modals;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    kcam::Gif89a& control = kestrum::CamOfRow(0);

    // Looks ten times a second, also from inside the box's modal loop,
    // and answers the box five seconds after the schedule's end.
    struct WhileTheBoxWaits {
        QString text;
        std::set<std::string> files;
        double largestFile = 0;
        bool recordingAtOpen = false;
        std::optional<DATE> stoppedAt;
        bool answered = false;
    } seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = OpenBox();
        if (!box || seen.answered)
            return;
        const bool recording = control.PlayState() == 2;
        if (seen.text.isEmpty()) {
            seen.text = box->text();
            seen.recordingAtOpen = recording;
        }
        if (recording) {
            seen.files.insert(control.AVIFileName());
            seen.largestFile = std::max(seen.largestFile, double(control.AVIFileBytes()));
        } else if (!seen.stoppedAt) {
            seen.stoppedAt = rt::Now();
        }
        if (rt::DateDiff(rt::Interval::Second, stop, rt::Now()) >= 5) {
            seen.answered = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    look.start(100);
    EXPECT_TRUE(WaitFor([&] { return seen.answered && !OpenBox(); }, 60000));
    look.stop();
    kui::SetMessageBoxService(previousBoxes);

    EXPECT_TRUE(seen.text.contains("DISK is FULL")) << seen.text.toStdString();
    EXPECT_TRUE(seen.recordingAtOpen) << "the schedule started before its box opened";
    EXPECT_GE(seen.files.size(), 3u) << "files split while the box waited";
    EXPECT_LT(seen.largestFile, 8 * kMiB) << "a file grew past its size while the box waited";
    ASSERT_TRUE(seen.stoppedAt) << "the schedule's end stopped nothing while the box waited";
    EXPECT_LE(rt::DateDiff(rt::Interval::Second, stop, *seen.stoppedAt), 4);
    EXPECT_EQ(list.ItemIcon(0), 1);
    EXPECT_EQ(control.PlayState(), 1);

    StopProgram(main);
}

// Cameras whose files are split at every visit keep a tick busy for their
// waits after each split; the end of their weekly window still stops every
// one of them at the first ticks after it, not after a visit without a split.
TEST(RecordingTimerAcceptanceTest, TheWindowsEndStopsCamerasThatSplitAtEveryVisit)
{
    QApplication& app = UiTestApp();
    (void)app;
    constexpr int kCameras = 3;
    camtest::CamsimProcess sim(kCameras);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const DATE start = rt::DateAdd(rt::Interval::Second, 8, rt::Now());
    const DATE stop = rt::DateAdd(rt::Interval::Second, 12, start);
    if (rt::Weekday(stop + 30 / 86400.0) != rt::Weekday(rt::Now()))
        GTEST_SKIP() << "the window would run over midnight";
    // A split size of 1 MB leaves a limit of no bytes: every visit splits.
    QByteArray cameras;
    for (int i = 0; i < kCameras; ++i)
        cameras +=
            CamsimSection(i, sim.Camera(i).Address(), sim.Camera(i).mac, dir.filePath("rec")) +
            "\tAVIFileMode = n0\r\n\tAVIFileSize = n1\r\n" + ScheduleByWeek(start, 12);
    MakeProgramFolder(dir.path(), kCameras, cameras);
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, kCameras);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();

    // Looked at between ticks: the files each camera recorded into, and
    // when it was first seen stopped after it had recorded.
    std::map<int, std::set<std::string>> files;
    std::map<int, DATE> stoppedAt;
    const auto look = [&] {
        for (int i = 0; i < kCameras; ++i) {
            kcam::Gif89a& control = kestrum::CamOfRow(i);
            if (control.PlayState() == 2)
                files[i].insert(control.AVIFileName());
            else if (files.count(i) && !stoppedAt.count(i))
                stoppedAt[i] = rt::Now();
        }
        return static_cast<int>(stoppedAt.size()) == kCameras;
    };
    // The window's end lies 12 s after its start; a tick of these cameras
    // lasts about two seconds.
    WaitFor(
        look, static_cast<int>(rt::DateDiff(rt::Interval::Second, rt::Now(), stop)) * 1000 + 12000);
    for (int i = 0; i < kCameras; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(files[i].size(), 3u) << "split at its visits in the window";
        ASSERT_TRUE(stoppedAt.count(i)) << "still recording 12 s after the window's end";
        EXPECT_GE(rt::DateDiff(rt::Interval::Second, stop, stoppedAt[i]), 0);
        EXPECT_LE(rt::DateDiff(rt::Interval::Second, stop, stoppedAt[i]), 6);
        EXPECT_EQ(list.ItemIcon(i), 1);
        EXPECT_EQ(kestrum::CamOfRow(i).PlayState(), 1);
    }
    EXPECT_TRUE(boxes.Shown().empty());

    StopProgram(main);
}

}  // namespace
