#pragma once
// What the acceptance tests share when they drive the real program window:
// a private copy of the program folder and the profile keys of its camsim
// cameras, starting the program from it and logging in, picking a tool as
// the operator does, stopping the program, and the polling wait (Wait.h).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramWiring.h"
#include "app/cameralist/frmAddCam.h"
#include "app/cameralist/frmLoginCam.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/modGlobals.h"
#include "app/recording/RecordingPorts.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/ui/Form.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"

namespace kestrum::testing {

// The system's time, moved on when the test lets time pass at once.
class ShiftedClock final : public rt::IClock {
public:
    DATE Now() const override { return system_.Now() + shiftSeconds / 86400.0; }
    double shiftSeconds = 0;

private:
    rt::SystemClock system_;
};

// Answers Camera -> Add: the server's address in the add dialog, then its
// login prompt with this account.
inline void AnswerAddCamera(kui::ScriptedModals& modals, const std::string& address,
    const QString& user, const QString& password)
{
    modals.OnNextModal([address](kui::Form& form) {
        auto& add = dynamic_cast<frmAddCam&>(form);
        add.txtIPAddress->setText(QString::fromStdString(address));
        add.cmdAdd_Click();
    });
    modals.OnNextModal([user, password](kui::Form& form) {
        auto& login = dynamic_cast<frmLoginCam&>(form);
        login.txtUserName->setText(user);
        login.txtPassword->setText(password);
        login.cmdOK_Click();
    });
}

// The program folder as the build lays it out, copied so that the test's
// main.ini and profile stay its own.
inline void CopyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& entry :
        QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            CopyFolder(entry.filePath(), to + "/" + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + "/" + entry.fileName());
    }
}

// Triggers the menu entry (or button) of a tool, as the operator picks it.
inline void PickTool(kui::SSActiveToolBars& bar, const std::string& key)
{
    const std::vector<QAction*> actions = bar.ActionsOf(key);
    ASSERT_FALSE(actions.empty()) << key;
    actions.back()->trigger();
}

// The program folder of one test in `folder`: the built lang/, template/,
// help/ and kestrum.ini, a profile test.kst with `cameras` camera sections
// ("[0]\r\n\tSysIPAddress = ..."), and a main.ini that opens it in English
// for the user admin.
inline void MakeProgramFolder(const QString& folder, int cameras, const QByteArray& sections)
{
    const QString bin = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR"));
    for (const char* part : {"lang", "template", "help"})
        CopyFolder(bin + "/" + part, folder + "/" + part);
    QFile::copy(bin + "/kestrum.ini", folder + "/kestrum.ini");
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write(folder + "/test.kst",
        "[General]\r\n\tVersion = s\"3.42\"\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n"
        "[Camera]\r\n\tNumOfCamera = n" +
            QByteArray::number(cameras) + "\r\n" + sections);
    write(folder + "/main.ini",
        "[General]\r\n\tPrivateConfig = s\"" + (folder + "/test.kst").toUtf8() +
            "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
            "\tLoadLastConfiguration = n1\r\n");
}

// The profile section of camera row `row` for a camsim server at `address`
// (camsim's administrator, Admin with password "secret", stored as the
// program stores it), enabled, recording into `records`. More keys may
// follow it.
inline QByteArray CamsimSection(
    int row, const std::string& address, const std::string& mac, const QString& records)
{
    return "[" + QByteArray::number(row) + "]\r\n\tSysIPAddress = s\"" +
        QByteArray::fromStdString(address) + "\"\r\n\tSysMACAddress = s\"" +
        QByteArray::fromStdString(mac) +
        "\"\r\n\tCtrlEnable = n1\r\n\tLoginUser = s\"Admin\"\r\n\tLoginPassword = s\"" +
        QByteArray::fromStdString(kcam::DigestHa1("Admin", "secret")) +
        "\"\r\n\tAVIFilePath = s\"" + records.toUtf8() + "\"\r\n";
}

// The profile keys of a camera that records on motion and mails its alert
// picture through the SMTP server at `server`, at most once a minute.
inline QByteArray MotionMailKeys(const std::string& server)
{
    return "\tRecordingActionMode = n2\r\n\tUseMotionDetect = n1\r\n\tMotionDetectMode = n8\r\n"
           "\tMailServer = s\"" +
        QByteArray::fromStdString(server) +
        "\"\r\n\tMailFrom = s\"kestrum@example.com\"\r\n\tMailTo = s\"guard@example.com\"\r\n"
        "\tMailSubject = s\" motion at the gate\"\r\n\tSendNextTime = n60\r\n";
}

// The profile keys of a recording schedule by date, `seconds` long from
// `start`.
inline QByteArray ScheduleByDate(DATE start, int seconds)
{
    const DATE stop = rt::DateAdd(rt::Interval::Second, seconds, start);
    const auto text = [](DATE d) { return rt::DateText(d).toUtf8(); };
    return "\tRecordingActionMode = n1\r\n\tAVIRecordingScheduleMode = n0\r\n"
           "\tAVIStartDateOfDateMode = s\"" +
        text(rt::DateOnly(start)) + "\"\r\n\tAVIStartTimeOfDateMode = s\"" +
        text(rt::TimeOnly(start)) + "\"\r\n\tAVIStopDateOfDateMode = s\"" +
        text(rt::DateOnly(stop)) + "\"\r\n\tAVIStopTimeOfDateMode = s\"" +
        text(rt::TimeOnly(stop)) + "\"\r\n";
}

// A disk whose free space is always the same number of bytes.
class FixedFreeSpace final : public recording::IFreeSpace {
public:
    explicit FixedFreeSpace(double bytes) : bytes_(bytes) { }
    std::optional<double> DiskFreeSpace(const std::string&) override { return bytes_; }

private:
    double bytes_;
};

// The profile keys of a recording schedule by week, every day from the
// time of day of `start` to `seconds` later.
inline QByteArray ScheduleByWeek(DATE start, int seconds)
{
    const DATE stop = rt::DateAdd(rt::Interval::Second, seconds, start);
    const auto text = [](DATE d) { return rt::DateText(rt::TimeOnly(d)).toUtf8(); };
    return "\tRecordingActionMode = n1\r\n\tAVIRecordingScheduleMode = n1\r\n"
           "\tAVIRecordingWeek = n127\r\n\tAVIStartTimeOfWeekMode = s\"" +
        text(start) + "\"\r\n\tAVIStopTimeOfWeekMode = s\"" + text(stop) + "\"\r\n";
}

// Points the program at `folder` (made by MakeProgramFolder or by hand) and
// at the registry the build wrote; with `freeSpace`, the program measures
// its disks through it. Settings a test changes before start-up go after
// this.
inline void BindProgram(const QString& folder, recording::IFreeSpace* freeSpace = nullptr)
{
    const QString bin = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR"));
    kcom::SetRegistryPath((bin + "/kestrum.reg").toStdString());
    kestrum::program::BindWindows(folder.toStdString(), freeSpace);
}

// The program folder of one test in `dir` whose profile holds the first
// camera of `sim` (CamsimSection, recording into <dir>/rec) with `keys`
// after it, and the program bound to it.
inline void MakeCamsimProgram(
    const QTemporaryDir& dir, const camtest::CamsimProcess& sim, const QByteArray& keys = {})
{
    MakeProgramFolder(dir.path(), 1,
        CamsimSection(0, sim.Camera(0).Address(), sim.Camera(0).mac, dir.filePath("rec")) + keys);
    BindProgram(dir.path());
}

// Starts the program as the operator does: its login answered as admin with
// no password, the main window shown and done starting within `ms`. Returns
// the main window, or null (and fails the test) when it does not start.
inline frmMain* StartProgram(kui::ScriptedModals& modals, int ms = 10000)
{
    modals.OnNextModal([](kui::Form& form) {
        auto& login = dynamic_cast<frmLogin&>(form);
        login.txtUserName->setText("admin");
        login.txtPassword->setText("");
        login.cmdOK_Click();
    });
    frmMain& main = kui::Forms::Get<frmMain>();
    if (main.StartFailed()) {
        ADD_FAILURE() << "the program did not start";
        return nullptr;
    }
    main.Show();
    if (!WaitFor([&] { return !main.LifeCycle().Initialising(); }, ms)) {
        ADD_FAILURE() << "the program was still starting after " << ms << " ms";
        return nullptr;
    }
    return &main;
}

// StartProgram, and checks that the profile gave the program `cameras`
// cameras. Returns the main window, or null (and fails the test).
inline frmMain* StartProgramWithCameras(kui::ScriptedModals& modals, int cameras)
{
    frmMain* main = StartProgram(modals);
    if (main != nullptr && kestrum::NumOfCamera != cameras) {
        ADD_FAILURE() << "the program started with " << kestrum::NumOfCamera << " cameras, not "
                      << cameras;
        return nullptr;
    }
    return main;
}

// The program started on a profile of one simulated camera server (its
// administrator Admin with password "secret") and logged in as admin.
class OneCamsimProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MakeCamsimProgram(dir, sim);
        started = StartProgramWithCameras(modals, 1);
        ASSERT_NE(started, nullptr);
    }

    struct App {
        App() { UiTestApp(); }
    } app;
    camtest::CamsimProcess sim {1};
    QTemporaryDir dir;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;
    frmMain* started = nullptr;
};

// Ends a test's run of the program: the camera view unloaded, the main
// window hidden and the program's closing flag put back, so that the next
// test starts it afresh.
inline void StopProgram(frmMain& main)
{
    kui::Forms::Unload<frmCam>();
    main.Hide();
    kestrum::AppClosing = 0;
}

}  // namespace kestrum::testing
