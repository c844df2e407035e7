// The real program, offscreen, against a simulated camera server: the boxes
// that a recording start raises (a disk short of space, a folder that
// cannot be made) open after the start, never hold it, and are not opened
// again at every start that fails the same way.

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/recording/RecordingPorts.h"
#include "platform/camera/Gif89a.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/QtServices.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/ProgramAcceptance.h"
#include "tests/app/recording/CamsimMailFixture.h"
#include "tests/support/SmtpServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::MotionMailKeys;
using kestrum::testing::ScheduleByDate;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;
using kestrum::testing::WaitFor;

std::uintmax_t SizeOf(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

// The program's own boxes, each in its modal loop, while it lives.
struct RealBoxes {
    RealBoxes() = default;
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;
    ~RealBoxes() { kui::SetMessageBoxService(previous); }
    kui::QtMessageBoxes qt;
    kui::MessageBoxService* previous = kui::SetMessageBoxService(&qt);
};

// A simulated camera server, an SMTP server for the motion alerts and the
// program's clock, which the test moves on.
class StartBoxesAcceptanceTest : public kestrum::testing::CamsimMailFixture {
protected:
    // The program folder: camera 0 recording into `records` with `keys`
    // after it, and `options` added to main.ini.
    void MakeProgram(const QString& records, const QByteArray& keys, const QByteArray& options,
        kestrum::recording::IFreeSpace* disk = nullptr)
    {
        MakeProgramFolder(dir.path(), 1,
            CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, records) + keys);
        QFile ini(dir.filePath("main.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write(options);
        ini.close();
        BindProgram(dir.path(), disk);
    }

    enum class Start { Motion, MainWindow, CameraView };
    // Recycling by age on a disk short of space; the camera started `how`.
    void LowSpaceBoxAfterTheStart(Start how);
    // A start that keeps failing, by the schedule or by motion.
    void ToldOnce(bool motion);
};

// Recycling by age on a disk short of space: the first start of the camera
// warns in a box. The box, left open for a while, opens once the camera
// records; meanwhile motion that goes on starts nothing again, and
// answering it leaves the recording and its file as they were.
void StartBoxesAcceptanceTest::LowSpaceBoxAfterTheStart(Start how)
{
    const bool motion = how == Start::Motion;
    const char* name = motion      ? "motion"
        : how == Start::MainWindow ? "Start Recording"
                                   : "Start Recording of the camera view";
    // 100 MB free: below any reserve and the 300 MB warning line.
    kestrum::testing::FixedFreeSpace disk(100 * 1048576.0);
    MakeProgram(dir.filePath(name),
        (motion ? MotionMailKeys(smtp.Address()) : QByteArray()) + "\tAVIFileMode = n2\r\n",
        "\tUseOverWrite = n1\r\n\tOverWriteMode = n0\r\n\tKeepMotionFile = s\"DISABLE\"\r\n",
        &disk);
    RealBoxes realBoxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kcam::Gif89a& control = kestrum::CamOfRow(0);

    // Looks ten times a second, also from inside the box's modal loop;
    // answers the box three seconds after it opened.
    struct Seen {
        bool opened = false;
        bool recordingAtOpen = false;
        std::string file;
        bool fileChanged = false;
        std::uintmax_t sizeAtAnswer = 0;
        bool answered = false;
        QElapsedTimer open;
    } seen;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen.answered || !box->text().contains("DISK is FULL"))
            return;
        if (!seen.opened) {
            seen.opened = true;
            seen.recordingAtOpen = control.PlayState() == 2;
            seen.file = control.AVIFileName();
            seen.open.start();
            // Past the ten seconds after which motion starts a camera
            // that does not record.
            clock.shiftSeconds += 11;
        }
        seen.fileChanged = seen.fileChanged || control.AVIFileName() != seen.file;
        if (seen.open.elapsed() >= 3000) {
            seen.sizeAtAnswer = SizeOf(seen.file);
            seen.answered = true;
            box->button(QMessageBox::Ok)->click();
        }
    });
    frmCam* view = nullptr;
    if (how == Start::CameraView) {
        // View -> 4 Cameras, then the camera's button.
        kestrum::testing::PickTool(*main.tbr, "ID_View4Cameras");
        view = &kui::Forms::Get<frmCam>();
        ASSERT_TRUE(WaitFor([&] { return control.PlayState() == 1; }, 10000));
        view->cmdCam(kestrum::CtrlOfRow(0))->click();
        ASSERT_EQ(kestrum::ActiveCamera, 0);
        if (view->tbr().LastPopup() != nullptr)
            view->tbr().LastPopup()->close();
    }
    look.start(100);
    if (motion) {
        sim.Command(0, "motion?on=1");
    } else if (view == nullptr) {
        main.explorer->Model().SetSelectedIndex(0);
        kestrum::testing::PickTool(*main.tbr, "ID_CameraCaptureVideoStart");
    } else {
        kestrum::testing::PickTool(view->tbr(), "ID_CameraCaptureVideoStart");
    }
    EXPECT_TRUE(
        WaitFor([&] { return seen.answered && !QApplication::activeModalWidget(); }, 30000));
    look.stop();

    EXPECT_TRUE(seen.recordingAtOpen) << "the camera recorded before the box opened";
    EXPECT_FALSE(seen.fileChanged) << "a start while the box waited";
    EXPECT_GT(seen.sizeAtAnswer, 0u);
    // The recording goes on in the same file after the answer.
    const std::uintmax_t atAnswer = seen.sizeAtAnswer;
    EXPECT_TRUE(WaitFor([&] { return SizeOf(seen.file) > atAnswer + 20000; }, 5000))
        << SizeOf(seen.file) << " bytes, " << atAnswer << " when the box was answered";
    EXPECT_EQ(control.AVIFileName(), seen.file);
    EXPECT_EQ(control.PlayState(), 2);

    if (motion) {
        sim.Command(0, "motion?on=0");
        kestrum::testing::RunEventsFor(1500);
        clock.shiftSeconds += 32;
        EXPECT_TRUE(WaitFor([&] { return control.PlayState() != 2; }, 5000));
    } else if (view == nullptr) {
        kestrum::testing::PickTool(*main.tbr, "ID_CameraCaptureVideoStop");
    } else {
        kestrum::testing::PickTool(view->tbr(), "ID_CameraCaptureVideoStop");
    }
    StopProgram(main);
    const auto probe = kestrum::recording::testing::Probe(seen.file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_GT(probe.frames, 20);
}

TEST_F(StartBoxesAcceptanceTest, TheLowSpaceBoxOfAMotionStartOpensAfterIt)
{
    LowSpaceBoxAfterTheStart(Start::Motion);
}

TEST_F(StartBoxesAcceptanceTest, TheLowSpaceBoxOfStartRecordingOpensAfterIt)
{
    LowSpaceBoxAfterTheStart(Start::MainWindow);
}

TEST_F(StartBoxesAcceptanceTest, TheLowSpaceBoxOfTheCameraViewsStartRecordingOpensAfterIt)
{
    LowSpaceBoxAfterTheStart(Start::CameraView);
}

// A camera whose recording folder cannot be made (a file stands where its
// folder would be): a schedule start tried at every tick, or motion that
// starts the camera again every ten seconds, tells the failure in one box.
void StartBoxesAcceptanceTest::ToldOnce(bool motion)
{
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const DATE start = rt::DateAdd(rt::Interval::Second, 6, clock.Now());
    MakeProgram(dir.filePath(motion ? "blocker/motion" : "blocker/schedule"),
        motion ? MotionMailKeys(smtp.Address()) : ScheduleByDate(start, 120), {});
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    const auto folderBoxes = [&] {
        return std::count_if(boxes.Shown().begin(), boxes.Shown().end(),
            [](const kui::MessageBoxRequest& box) { return box.title == "CreateDeepDirectory"; });
    };

    if (motion)
        sim.Command(0, "motion?on=1");
    ASSERT_TRUE(WaitFor([&] { return folderBoxes() > 0; }, 20000)) << "no start was tried";
    // Further tries: the schedule's next ticks, or motion past ten
    // seconds twice.
    for (int k = 0; k < 2; ++k) {
        if (motion)
            clock.shiftSeconds += 11;
        kestrum::testing::RunEventsFor(2500);
    }
    EXPECT_EQ(folderBoxes(), 1);
    EXPECT_NE(main.explorer->Model().ItemIcon(0), 3);
    if (motion)
        sim.Command(0, "motion?on=0");
    StopProgram(main);
}

TEST_F(StartBoxesAcceptanceTest, AScheduleStartThatKeepsFailingIsToldOnce)
{
    ToldOnce(false);
}

TEST_F(StartBoxesAcceptanceTest, AMotionStartThatKeepsFailingIsToldOnce)
{
    ToldOnce(true);
}

}  // namespace
