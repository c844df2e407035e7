// The real program, offscreen, against simulated camera servers: the
// operator starts with one profile and opens another through File -> Open.

#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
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
#include "tests/app/mainwindow/DamagedProfiles.h"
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
        ASSERT_EQ(boxes.prompts.size(), 1u) << c.what;
        EXPECT_EQ(
            boxes.prompts[0].rfind(
                "This file is not a Kestrum profile.\n\n" + c.path + "\n[Camera] NumOfCamera: ", 0),
            0u)
            << boxes.prompts[0];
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

using kestrum::testing::Damage;
using kestrum::testing::kDamages;

QByteArray DamagedProfile(const Damage& d)
{
    return QByteArray::fromStdString(kestrum::testing::DamagedProfile(
        d, [](int) { return std::string("\tSysIPAddress = s\"127.0.0.1:9\"\r\n"); }));
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How a damaged profile comes to take the place of the cameras.
enum class Way { Open, New };

void PrintTo(Way way, std::ostream* os)
{
    *os << (way == Way::Open ? "File -> Open" : "File -> New");
}

class DamagedProfileWhileRecording : public ::testing::TestWithParam<Way> { };

// While a camera records, neither File -> Open of a damaged profile nor
// File -> New on a damaged template stops it: the box names the file, the
// entry and why, main.ini stays as it was, and File -> Save afterwards
// writes the camera that records, no more and no fewer. A path main.ini
// cannot keep (both quote marks) is refused the same way, before anything
// stops.
TEST_P(DamagedProfileWhileRecording, IsRefusedAndTheRecordingGoesOn)
{
    UiTestApp();
    camtest::CamsimProcess sim(1);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString rec = dir.filePath("rec");
    const QByteArray camera = Section(0, sim.Camera(0).Address(), sim.Camera(0).mac, rec);
    MakeProgramFolder(dir.path(), 1, camera);
    BindProgram(dir.path());
    const std::string inUse = dir.filePath("test.kst").toStdString();
    const QString mainIni = dir.filePath("main.ini");
    const QString templ = dir.filePath("template/new.ini");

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
    const QByteArray mainIniBefore = ReadAll(mainIni);

    struct Case {
        std::string what;
        QString file;
        QByteArray text;
        std::string named;  // in the box, after the file
    };
    std::vector<Case> cases;
    for (const Damage& d : kDamages) {
        const QString file = GetParam() == Way::New
            ? templ
            : dir.filePath(QString("damaged %1.kst").arg(cases.size()));
        cases.push_back({d.what, file, DamagedProfile(d), std::string("\n") + d.entry + ": "});
    }
    if (GetParam() == Way::Open) {
        cases.push_back({"a path with both quote marks", dir.filePath("Tom's \"gate\".kst"),
            "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n1\r\n" + camera,
            "\n\nmain.ini cannot keep this path"});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(c.file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.text);
        }
        boxes.prompts.clear();
        if (GetParam() == Way::Open) {
            dialogs.SetNextFileName(c.file.toStdString());
            PickTool(*main.tbr, "ID_FileOpen");
        } else {
            PickTool(*main.tbr, "ID_FileNew");
        }
        EXPECT_EQ(boxes.prompts.size(), 1u);
        EXPECT_NE(boxes.prompts.empty() ? std::string::npos
                                        : boxes.prompts[0].find(c.file.toStdString() + c.named),
            std::string::npos)
            << (boxes.prompts.empty() ? "no box" : boxes.prompts[0]);
        EXPECT_EQ(kestrum::CamOfRow(0).PlayState(), 2) << "the recording goes on";
        EXPECT_EQ(list.ItemIcon(0), kestrum::IconRecording);
        EXPECT_EQ(kestrum::PrivateConfig, inUse);
        EXPECT_EQ(kestrum::NumOfCamera, 1);
        EXPECT_EQ(ReadAll(mainIni), mainIniBefore);
        EXPECT_EQ(ReadAll(c.file), c.text);
    }

    PickTool(*main.tbr, "ID_CameraCaptureVideoStop");
    boxes.prompts.clear();
    PickTool(*main.tbr, "ID_FileSave");
    EXPECT_TRUE(boxes.prompts.empty()) << boxes.prompts.front();
    const QByteArray saved = ReadAll(dir.filePath("test.kst"));
    EXPECT_TRUE(saved.contains("\tNumOfCamera = n1\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(
        "\tSysIPAddress = s\"" + QByteArray::fromStdString(sim.Camera(0).Address()) + "\"\r\n"));
    EXPECT_FALSE(saved.contains("[1]"));
    StopProgram(main);
}

INSTANTIATE_TEST_SUITE_P(Ways, DamagedProfileWhileRecording, ::testing::Values(Way::Open, Way::New),
    [](const ::testing::TestParamInfo<Way>& way) {
        return way.param == Way::Open ? std::string("FileOpen") : std::string("FileNew");
    });

class DamagedLastProfile : public ::testing::TestWithParam<Damage> { };

// At start-up the last profile passes the same gate: a damaged one is told,
// naming the file and the entry, and the template stands in for it; the
// file and main.ini stay as they were, so nothing of its cameras is lost.
TEST_P(DamagedLastProfile, IsToldAndTheTemplateStandsIn)
{
    UiTestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MakeProgramFolder(dir.path(), 0, {});
    const QString damaged = dir.filePath("test.kst");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DamagedProfile(GetParam()));
    }
    BindProgram(dir.path());
    const QByteArray mainIniBefore = ReadAll(dir.filePath("main.ini"));

    kui::ScriptedModals modals;
    BoxSteps boxes;
    frmMain* started = StartProgramWithCameras(modals, 0);
    ASSERT_NE(started, nullptr);
    ASSERT_EQ(boxes.prompts.size(), 1u);
    EXPECT_NE(boxes.prompts[0].find(damaged.toStdString() + "\n" + GetParam().entry + ": "),
        std::string::npos)
        << boxes.prompts[0];
    EXPECT_EQ(kestrum::PrivateConfig, dir.filePath("template/new.ini").toStdString());
    EXPECT_EQ(started->explorer->Model().ListCount(), 0);
    EXPECT_EQ(ReadAll(damaged), DamagedProfile(GetParam()));
    EXPECT_EQ(ReadAll(dir.filePath("main.ini")), mainIniBefore);
    StopProgram(*started);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedLastProfile, ::testing::ValuesIn(kDamages),
    [](const ::testing::TestParamInfo<Damage>& damage) {
        std::string name;
        for (const char* c = damage.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

}  // namespace
