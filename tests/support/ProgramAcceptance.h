#pragma once
// What the acceptance tests share when they drive the real program window:
// a private copy of the program folder, starting the program from it and
// logging in, picking a tool as the operator does, and the polling wait
// (Wait.h).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramWiring.h"
#include "app/cameralist/frmAddCam.h"
#include "app/cameralist/frmLoginCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/Form.h"
#include "platform/ui/SSActiveToolBars.h"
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

// Points the program at `folder` (made by MakeProgramFolder or by hand) and
// at the registry the build wrote. Settings a test changes before start-up
// go after this.
inline void BindProgram(const QString& folder)
{
    const QString bin = QString::fromUtf8(qgetenv("KESTRUM_BIN_DIR"));
    kcom::SetRegistryPath((bin + "/kestrum.reg").toStdString());
    kestrum::program::BindWindows(folder.toStdString());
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

}  // namespace kestrum::testing
