// The progress wait and the upload window as the program opens them: from an
// event handler, run by the program's own modal loop. They offer no close box
// and refuse the operator's close while they wait, and they still close
// themselves, handing control back to their caller, when the wait or the
// upload ends, however early.

#include "tests/app/propertydialog/FakePropertyHost.h"

#include "app/propertydialog/frmProgress.h"
#include "app/propertydialog/frmTFTPProgress.h"
#include "platform/tftp/TFTP.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Timer.h"
#include "tests/platform/ui/UiTestApp.h"
#include "tests/support/FreePort.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace kestrum::propertydialog;
using kestrum::test::FakePropertyHost;

namespace {

class ProgressWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        kui::Timer::SetManualMode(true);
        owner.show();
    }
    void TearDown() override
    {
        kui::Timer::SetManualMode(false);
        kui::Forms::Unload<frmProgress>();
        kui::Forms::Unload<frmTFTPProgress>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs `open`, which shows `window` modally, from an event handler of a
    // running event loop, as a command runs, and `during` once from the
    // loop that `open` then runs. False when `open` had not returned after
    // ten seconds (its modal run is then freed, so that the test reports
    // instead of hanging).
    static bool OpenedFromAHandler(kui::Form& window, const std::function<void()>& open,
        const std::function<void()>& during = {})
    {
        bool returned = false;
        bool stuck = false;
        QPointer<kui::Form> shown(&window);
        QEventLoop program;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            stuck = true;
            if (shown)
                emit shown->Closed();
        });
        QTimer::singleShot(0, &program, [&] {
            watchdog.start(10000);
            if (during)
                QTimer::singleShot(0, &program, during);
            open();
            returned = true;
            program.quit();
        });
        program.exec();
        return returned && !stuck;
    }

    // A firmware file of `bytes` bytes in the test's folder.
    QString Firmware(int bytes)
    {
        const QString path = dir.filePath("kc.bin");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'f'));
        return path;
    }

    static void ExpectNoControlBox(const QWidget& window)
    {
        const Qt::WindowFlags flags = window.windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        for (const Qt::WindowType box : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint,
                 Qt::WindowMaximizeButtonHint, Qt::WindowSystemMenuHint})
            EXPECT_FALSE(flags.testFlag(box)) << std::hex << box;
    }

    QApplication& app = UiTestApp();
    FakePropertyHost host;
    kui::ScriptedMessageBoxes boxes;
    QWidget owner;
    QTemporaryDir dir;
};

TEST_F(ProgressWindows, WaitRefusesTheOperatorsCloseAndClosesItselfWhenTheBarIsFull)
{
    bool refused = false;
    int ticks = 0;
    const bool returned = OpenedFromAHandler(
        kui::Forms::Get<frmProgress>(), [&] { ShowProgress(owner, "restarting", 25000); },
        [&] {
            frmProgress& wait = kui::Forms::Get<frmProgress>();
            ExpectNoControlBox(wait);
            wait.close();  // the window manager's close
            refused =
                kui::Forms::IsLoaded<frmProgress>() && wait.isVisible() && wait.IsModalRunning();
            while (kui::Forms::IsLoaded<frmProgress>() && ticks < 1000) {
                wait.timer1->Tick();
                ++ticks;
            }
        });
    EXPECT_TRUE(returned);
    EXPECT_TRUE(refused) << "the close ended the wait";
    EXPECT_EQ(ticks, 251) << "the whole wait";
    EXPECT_FALSE(kui::Forms::IsLoaded<frmProgress>());
}

TEST_F(ProgressWindows, UploadRefusesTheOperatorsCloseAndClosesItselfWhenItEnds)
{
    const QString firmware = Firmware(4000);
    // Nobody answers on this port: the transfer waits until the watchdog.
    const kestrum::testing::BoundPort silent(kestrum::testing::BoundPort::Udp);
    frmTFTPProgress& upload = kui::Forms::Get<frmTFTPProgress>();
    upload.TFTPServer = "127.0.0.1";
    upload.FirmwareFile = firmware.toStdString();
    upload.Upload().tftp.setTFTPPort(silent.Port());

    bool refused = false;
    const bool returned = OpenedFromAHandler(
        upload, [&] { upload.Show(vbModal, &owner); },
        [&] {
            ExpectNoControlBox(upload);
            upload.close();
            refused = kui::Forms::IsLoaded<frmTFTPProgress>() && upload.isVisible() &&
                upload.Upload().tftp.Action() == kestrum::tftp::TFTP::tftpPutFile;
            if (refused)
                upload.Upload().tmrTimeOut.Tick();
        });
    EXPECT_TRUE(returned);
    ASSERT_TRUE(refused) << "the close ended the upload";
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmTFTPProgress_Msg2]");
    EXPECT_FALSE(kui::Forms::IsLoaded<frmTFTPProgress>());
}

// The upload ends while its window is being shown: the file is gone, its
// private copy cannot be made, or the server is no address.
TEST_F(ProgressWindows, UploadThatEndsAtOnceReturnsToItsCaller)
{
    const QString firmware = Firmware(1000);
    const struct {
        const char* name;
        QString file;
        const char* server;
        QByteArray tmpdir;
        const char* message;
    } cases[] = {
        {"file gone", dir.filePath("gone.bin"), "127.0.0.1", {}, "[str_frmTFTPProgress_Msg1]"},
        {"no private copy", firmware, "127.0.0.1", firmware.toUtf8(), "[str_frmTFTPProgress_Msg3]"},
        {"server refused", firmware, "no host!", {}, "[str_frmTFTPProgress_Msg2]"},
    };
    const QByteArray savedTmp = qgetenv("TMPDIR");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.tmpdir.isEmpty())
            qputenv("TMPDIR", c.tmpdir);
        frmTFTPProgress& upload = kui::Forms::Get<frmTFTPProgress>();
        upload.TFTPServer = c.server;
        upload.FirmwareFile = c.file.toStdString();
        const std::size_t before = boxes.Shown().size();
        EXPECT_TRUE(OpenedFromAHandler(upload, [&] { upload.Show(vbModal, &owner); }));
        if (savedTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp);
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown().back().prompt, c.message);
        EXPECT_FALSE(kui::Forms::IsLoaded<frmTFTPProgress>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
