// The upload dialog's work without a window: the percentage shown, the
// private copy that is sent, and the ways an upload that cannot go on ends.

#include "app/propertydialog/TftpUpload.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/FreePort.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kestrum::propertydialog::TftpUpload;
using kestrum::propertydialog::UploadView;

namespace {

// Runs TftpUpload with a view that writes each call into one list of texts, so a single comparison
// covers which calls came, their values and their order. Start checks the file, sets the maximum,
// makes a private copy and hands it to the TFTP client under a watchdog timer. The tests stop it
// at different points: no file, no copy, an error during the transfer, and a transfer that hangs.
// After each of these the window must be closed and a message shown, and once a transfer has begun
// its copy must be removed.
class RecordedView final : public UploadView {
public:
    std::vector<std::string> events;
    void SetMaximum(std::int64_t bytes) override
    {
        events.push_back("max " + std::to_string(bytes));
    }
    void ShowProgress(std::int64_t bytes, const std::string& label) override
    {
        events.push_back("progress " + std::to_string(bytes) + " " + label);
    }
    void HideWindow() override { events.push_back("hide"); }
    void WaitForRestart(const std::string& title, std::int32_t ms) override
    {
        events.push_back("wait " + title + " " + std::to_string(ms));
    }
    void CloseWindow() override { events.push_back("close"); }
    // Both states get a word of their own, so the lists below show when the hourglass is taken off
    // and when it comes back.
    void SetHourglass(bool on) override { events.push_back(on ? "hourglass" : "pointer"); }
};

std::string Bracketed(const std::string&, const std::string& key)
{
    return "[" + key + "]";
}

// The upload tests need a Qt application, and there may be one per process, so an existing one is
// used. QCoreApplication keeps a reference to argc, which is why these variables are static.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "tftp-upload-test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// Writes a file of the given size into the folder and returns its path. The name is fixed, so a
// second call for the same folder replaces the first file, and the folder object must outlive the
// path's use.
std::string Firmware(const QTemporaryDir& dir, int bytes)
{
    const QString path = dir.filePath("kc.bin");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(bytes, 'f'));
    return path.toStdString();
}

TEST(TftpUpload, PercentShownIsRoundedHalvesToEven)
{
    const struct {
        std::int64_t bytes, size;
        // 15 of 1000 is 1.5 and 25 of 1000 is 2.5; both halves go to the even 2, and 0.5 goes to
        // 0. An upload one byte short of 4000000 already shows 100%, and an empty file shows 100%
        // without a division by zero.
        const char* label;
    } cases[] = {{500, 1000, "50%"}, {0, 1000, "0%"}, {1000, 1000, "100%"}, {5, 1000, "0%"},
        {15, 1000, "2%"}, {25, 1000, "2%"}, {3999999, 4000000, "100%"}, {0, 0, "100%"}};
    for (const auto& c : cases)
        EXPECT_EQ(TftpUpload::PercentLabel(c.bytes, c.size), c.label) << c.bytes << "/" << c.size;
}

TEST(TftpUpload, NothingIsSentWithoutTheFileOrItsCopy)
{
    EnsureApp();
    QTemporaryDir dir;
    kui::ScriptedMessageBoxes boxes;
    {
        RecordedView view;
        TftpUpload upload(view, Bracketed);
        upload.Start("127.0.0.1", dir.filePath("gone.bin").toStdString());
        // The missing file is noticed before anything else is shown: no maximum is set, and
        // closing is the one call the view gets.
        EXPECT_EQ(view.events, (std::vector<std::string> {"close"}));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].prompt, "[str_frmTFTPProgress_Msg1]");
    }
    {
        // The temporary folder is a file: the copy fails and the upload stops
        // instead of sending anything else.
        const std::string firmware = Firmware(dir, 1000);
        // Remembers whether the variable was set at all; a null value means it was not, and it is
        // then removed again instead of being left empty.
        const QByteArray saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(firmware));
        RecordedView view;
        TftpUpload upload(view, Bracketed);
        upload.Start("127.0.0.1", firmware);
        // Put back right after Start, since the setting holds for the whole process and other
        // tests need a usable temporary folder.
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
        // The maximum is set before the copy is tried, so it appears here although nothing is
        // sent.
        EXPECT_EQ(view.events,
            (std::vector<std::string> {"max 1000", "hide", "pointer", "hourglass", "close"}));
        // The last box, because the list still holds the message of the missing file.
        EXPECT_EQ(boxes.Shown().back().prompt, "[str_frmTFTPProgress_Msg3]");
        EXPECT_EQ(upload.tftp.Action(), kestrum::tftp::TFTP::tftpIdle);
    }
}

// A transfer that fails or stalls is interrupted, reported and closed, and
// its private copy is gone.
TEST(TftpUpload, ErrorAndWatchdogEndTheUploadAlike)
{
    EnsureApp();
    QTemporaryDir dir;
    const std::string firmware = Firmware(dir, 4000);
    kui::ScriptedMessageBoxes boxes;
    // With manual timers the watchdog fires when Tick is called and not by the clock, so the test
    // neither waits nor depends on speed.
    kui::Timer::SetManualMode(true);
    for (const bool watchdog : {false, true}) {
        SCOPED_TRACE(watchdog ? "watchdog" : "error");
        RecordedView view;
        TftpUpload upload(view, Bracketed);
        // Nobody answers on this port: the transfer hangs.
        const kestrum::testing::BoundPort silent(kestrum::testing::BoundPort::Udp);
        // Has to be set before Start, which begins the transfer at once.
        upload.tftp.setTFTPPort(silent.Port());
        upload.Start("127.0.0.1", firmware);
        ASSERT_EQ(upload.tftp.Action(), kestrum::tftp::TFTP::tftpPutFile);
        EXPECT_TRUE(upload.tmrTimeOut.Enabled());
        // The name of the copy is taken while the transfer runs, so that its removal can be
        // checked at the end.
        const QString copy = QString::fromStdString(upload.tftp.LocalFile());
        EXPECT_NE(copy.toStdString(), firmware);
        EXPECT_TRUE(QFileInfo::exists(copy));
        // Group and others may neither read nor write the copy; the owner's bits are masked out of
        // the comparison.
        EXPECT_EQ(QFile::permissions(copy) &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions {});
        // Drops what Start reported, so the list below holds the ending alone.
        view.events.clear();

        if (watchdog)
            upload.tmrTimeOut.Tick();
        else
            emit upload.tftp.Error(1, "no answer");

        // One expected list for both ways of ending, which is what shows that they are handled
        // alike.
        EXPECT_EQ(
            view.events, (std::vector<std::string> {"hide", "pointer", "hourglass", "close"}));
        EXPECT_EQ(boxes.Shown().back().prompt, "[str_frmTFTPProgress_Msg2]");
        EXPECT_EQ(upload.tftp.Action(), kestrum::tftp::TFTP::tftpIdle);
        // The watchdog must be off as well, or it could end the same upload a second time.
        EXPECT_FALSE(upload.tmrTimeOut.Enabled());
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
    // Manual mode applies to all timers, so it is switched off for the tests that follow.
    kui::Timer::SetManualMode(false);
}

}  // namespace
