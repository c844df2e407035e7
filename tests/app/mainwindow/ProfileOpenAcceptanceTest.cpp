// The real program, offscreen, against simulated camera servers: the
// operator starts with one profile and opens another through File -> Open.

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/ui/CommonDialog.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/ProgramAcceptance.h"

namespace {

using kestrum::testing::BindProgram;
using kestrum::testing::CamsimSection;
using kestrum::testing::MakeProgramFolder;
using kestrum::testing::PickTool;
using kestrum::testing::StartProgram;
using kestrum::testing::StartProgramWithCameras;
using kestrum::testing::StopProgram;

// Answers each box after running the action given for its prompt (the first
// whose text the prompt contains); a box without one gets its first answer.
class BoxSteps final : public kui::MessageBoxService {
public:
    struct Step {
        std::string containing;
        std::function<void()> action;
        int answer;
    };
    std::vector<Step> steps;
    std::vector<std::string> prompts;

    BoxSteps() : previous_(kui::SetMessageBoxService(this)) { }
    ~BoxSteps() override { kui::SetMessageBoxService(previous_); }

    int Show(const kui::MessageBoxRequest& request) override
    {
        prompts.push_back(request.prompt);
        for (auto it = steps.begin(); it != steps.end(); ++it) {
            if (request.prompt.find(it->containing) == std::string::npos)
                continue;
            const Step step = *it;
            steps.erase(it);
            if (step.action)
                step.action();
            return step.answer;
        }
        return vbCancel;
    }

private:
    kui::MessageBoxService* previous_;
};

// A profile file of `sections` beside the one the program starts with.
void WriteProfile(const QString& path, int cameras, const QByteArray& sections)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\r\n\tVersion = s\"3.42\"\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n"
               "[Camera]\r\n\tNumOfCamera = n" +
        QByteArray::number(cameras) + "\r\n" + sections);
}

QByteArray Section(int row, const std::string& address, const std::string& mac, const QString& rec)
{
    return CamsimSection(row, address, mac, rec) + "\tSysName = s\"Camera " +
        QByteArray::number(row + 1) + "\"\r\n";
}

int ClockColumn()
{
    for (int j = 0; j < kestrum::NumOfColumn; ++j)
        if (kestrum::ColumnTable[static_cast<std::size_t>(j)].Key == "SysRealTimeData")
            return j;
    return -1;
}

// The program starts on a profile of one camera; File -> Open of a profile
// of three shows the clock of each of them, as start-up does, although the
// controls of the second and third camera were never logged in before.
TEST(ProfileOpenAcceptanceTest, OpenShowsTheClockOfEveryConnectedCamera)
{
    UiTestApp();
    camtest::CamsimProcess sim(3);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rec = dir.filePath("rec");
    MakeProgramFolder(dir.path(), 1, Section(0, sim.Camera(0).Address(), sim.Camera(0).mac, rec));
    QByteArray three;
    for (int i = 0; i < 3; ++i)
        three += Section(i, sim.Camera(i).Address(), sim.Camera(i).mac, rec);
    WriteProfile(dir.filePath("three.kst"), 3, three);
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    BoxSteps boxes;
    kui::ScriptedFileDialogs dialogs;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;

    dialogs.SetNextFileName(dir.filePath("three.kst").toStdString());
    PickTool(*main.tbr, "ID_FileOpen");
    EXPECT_TRUE(boxes.prompts.empty()) << boxes.prompts.front();
    ASSERT_EQ(kestrum::PrivateConfig, dir.filePath("three.kst").toStdString());
    ASSERT_EQ(kestrum::NumOfCamera, 3);

    const int column = ClockColumn();
    ASSERT_GE(column, 0);
    kui::ListModel& list = main.explorer->Model();
    ASSERT_EQ(list.ListCount(), 3);
    const QRegularExpression clock(R"(^\d{4}-\d{1,2}-\d{1,2}  \d{1,2}:\d{1,2}:\d{1,2}$)");
    for (int row = 0; row < 3; ++row) {
        const std::string shown = list.CellText(row, column);
        EXPECT_TRUE(clock.match(QString::fromStdString(shown)).hasMatch()) << row << ": " << shown;
        EXPECT_EQ(shown, kestrum::CamText(row, kestrum::SysRealTimeData)) << row;
        EXPECT_EQ(list.ItemIcon(row), kestrum::IconEnabled) << row;
    }
    StopProgram(main);
}

// File -> Open connects the cameras with the program's commands open to the
// operator's clicks between cameras. A camera deleted while the refresh asks
// about a server that does not answer must not make it go on past the end of
// the camera table: the click waits until every camera is connected.
TEST(ProfileOpenAcceptanceTest, DeleteClickedDuringOpensRefreshWaitsForIt)
{
    UiTestApp();
    camtest::CamsimProcess sim(2);
    kestrum::testing::BoundPort silent;  // refuses every connection
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rec = dir.filePath("rec");
    MakeProgramFolder(dir.path(), 1, Section(0, sim.Camera(0).Address(), sim.Camera(0).mac, rec));
    const std::string absent = "127.0.0.1:" + std::to_string(silent.Port());
    WriteProfile(dir.filePath("three.kst"), 3,
        Section(0, sim.Camera(0).Address(), sim.Camera(0).mac, rec) +
            Section(1, absent, "0.1.2.3.4.5", rec) +
            Section(2, sim.Camera(1).Address(), sim.Camera(1).mac, rec));
    BindProgram(dir.path());

    kui::ScriptedModals modals;
    BoxSteps boxes;
    kui::ScriptedFileDialogs dialogs;
    frmMain* started = StartProgram(modals);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();

    // While the refresh asks about the second camera, the operator selects
    // the last row and picks Camera -> Delete, confirming it if asked.
    bool deleteEnabled = false;
    boxes.steps.push_back({absent,
        [&] {
            list.SetSelectedIndex(2);
            deleteEnabled = main.tbr->ActionsOf("ID_CameraDelete").back()->isEnabled();
            PickTool(*main.tbr, "ID_CameraDelete");
        },
        vbCancel});
    boxes.steps.push_back({"", nullptr, vbYes});
    dialogs.SetNextFileName(dir.filePath("three.kst").toStdString());
    PickTool(*main.tbr, "ID_FileOpen");

    EXPECT_EQ(boxes.prompts.size(), 1u) << "no delete was asked for: " << boxes.prompts.back();
    EXPECT_TRUE(deleteEnabled) << "the tool could be clicked";
    ASSERT_EQ(kestrum::NumOfCamera, 3);
    ASSERT_EQ(list.ListCount(), 3);
    EXPECT_EQ(kestrum::CommandBusy, 0);
    EXPECT_EQ(list.ItemIcon(1), kestrum::IconBroken);
    EXPECT_EQ(list.ItemIcon(2), kestrum::IconEnabled);
    // Only the cameras of the table play: no control is connected for a row
    // past its end.
    std::vector<int> playing;
    for (int k = 0; k < 16; ++k)
        if (kestrum::cam(k).PlayState() != 0)
            playing.push_back(k);
    EXPECT_EQ(playing, (std::vector<int> {kestrum::CtrlOfRow(0), kestrum::CtrlOfRow(2)}));

    // Once the cameras are connected, the same click deletes.
    boxes.steps.push_back({"", nullptr, vbYes});
    list.SetSelectedIndex(2);
    PickTool(*main.tbr, "ID_CameraDelete");
    EXPECT_EQ(kestrum::NumOfCamera, 2);
    StopProgram(main);
}

// While a camera records, File -> Open of a file that holds no camera count
// (the entry missing, without digits, or in words) is refused as no
// profile: the recording goes on, and main.ini keeps naming the profile in
// use, so that the next start loads its cameras. A count of 0 written as the
// program writes it opens as an empty profile.
TEST(ProfileOpenAcceptanceTest, AFileWithoutACameraCountIsRefusedWhileTheCameraRecords)
{
    UiTestApp();
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rec = dir.filePath("rec");
    const QByteArray camera = Section(0, sim.Camera(0).Address(), sim.Camera(0).mac, rec);
    MakeProgramFolder(dir.path(), 1, camera);
    BindProgram(dir.path());
    const auto profileWith = [&](const char* name, const QByteArray& count) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\r\n\tVersion = s\"3.42\"\r\n\tToolbar = b-1\r\n"
                   "\tStatusbar = b-1\r\n[Camera]\r\n" +
            count + camera);
        return path.toStdString();
    };
    const struct {
        const char* what;
        std::string path;
    } refused[] = {
        {"count missing", profileWith("missing.kst", "")},
        {"count without digits", profileWith("empty.kst", "\tNumOfCamera = n\r\n")},
        {"count in words", profileWith("words.kst", "\tNumOfCamera = nthree\r\n")},
    };
    const std::string inUse = dir.filePath("test.kst").toStdString();
    QFile mainIni(dir.filePath("main.ini"));

    kui::ScriptedModals modals;
    BoxSteps boxes;
    kui::ScriptedFileDialogs dialogs;
    frmMain* started = StartProgramWithCameras(modals, 1);
    ASSERT_NE(started, nullptr);
    frmMain& main = *started;
    kui::ListModel& list = main.explorer->Model();
    list.SetSelectedIndex(0);
    PickTool(*main.tbr, "ID_CameraCaptureVideoStart");
    ASSERT_EQ(kestrum::CamOfRow(0).PlayState(), 2) << "recording";

    for (const auto& c : refused) {
        boxes.prompts.clear();
        dialogs.SetNextFileName(c.path);
        PickTool(*main.tbr, "ID_FileOpen");
        EXPECT_EQ(boxes.prompts, (std::vector<std::string> {"This file is not a Kestrum profile."}))
            << c.what;
        EXPECT_EQ(kestrum::PrivateConfig, inUse) << c.what;
        EXPECT_EQ(kestrum::NumOfCamera, 1) << c.what;
        EXPECT_EQ(kestrum::CamOfRow(0).PlayState(), 2) << c.what << ": the recording goes on";
        EXPECT_EQ(list.ItemIcon(0), kestrum::IconRecording) << c.what;
        ASSERT_TRUE(mainIni.open(QIODevice::ReadOnly));
        EXPECT_TRUE(
            mainIni.readAll().contains("PrivateConfig = s\"" + QByteArray::fromStdString(inUse)))
            << c.what;
        mainIni.close();
    }

    PickTool(*main.tbr, "ID_CameraCaptureVideoStop");
    boxes.prompts.clear();
    const std::string none = profileWith("none.kst", "\tNumOfCamera = n0\r\n");
    dialogs.SetNextFileName(none);
    PickTool(*main.tbr, "ID_FileOpen");
    EXPECT_TRUE(boxes.prompts.empty()) << boxes.prompts.front();
    EXPECT_EQ(kestrum::PrivateConfig, none);
    EXPECT_EQ(kestrum::NumOfCamera, 0);
    StopProgram(main);
}

}  // namespace
