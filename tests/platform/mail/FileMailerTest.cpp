/*
 * Sends mails through FileMailer to an SMTP server object owned by each test, then checks what
 * arrived, which signals fired and which sends were refused. Send returns or throws once the
 * outcome is known, yet it lets Qt events run meanwhile, so a zero-delay timer queued just before
 * it acts in the middle of the send. In the tests that watch signals, a success gives one
 * EndTransfer, while a failure gives one Error and also throws FileMailerError. Watch counts these
 * signals in an Events object shared with the test. The last test calls the address and Base64
 * helpers directly.
 */
#include "platform/mail/FileMailer.h"
#include "platform/mail/MimeMessage.h"
#include "tests/support/CoreApp.h"
#include "tests/support/FreePort.h"
#include "tests/support/SmtpServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kestrum::mail;
using kestrum::testing::BoundPort;
using kestrum::testing::SmtpServer;

namespace {

using kestrum::testing::CoreApp;

// The file is opened without the Text flag, so the bytes come back unchanged. A file that cannot
// be opened gives an empty string, which the comparison with a non-empty picture then reports as a
// difference.
std::string ReadFile(const fs::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll().toStdString();
}

// The flag starts true and can only turn false, so one signal from a wrong thread is remembered.
// It also stays true when no signal fires at all, which is why the tests check the counts beside
// it.
struct Events {
    int ends = 0;
    int errors = 0;
    bool onMainThread = true;
};

// Both lambdas are connected without a context object, so Qt runs them directly in the thread that
// emits, and currentThread() tells which one that was. They hold the events by reference, so the
// object must be alive whenever the mailer emits.
void Watch(FileMailer& mailer, Events& events)
{
    QObject::connect(&mailer, &FileMailer::EndTransfer, [&events] {
        ++events.ends;
        events.onMainThread = events.onMainThread && QThread::currentThread() == CoreApp().thread();
    });
    QObject::connect(&mailer, &FileMailer::Error, [&events](int, const QString&) {
        ++events.errors;
        events.onMainThread = events.onMainThread && QThread::currentThread() == CoreApp().thread();
    });
}

// The whole path of one mail: a picture is written to disk, sent as an attachment, unpacked again
// by a separate Python reader and compared byte for byte.
TEST(FileMailer, MailArrivesWithSubjectTextAndPicture)
{
    CoreApp();
    SmtpServer server;
    const fs::path picture = server.Folder() / "Email 0.jpg";
    std::string jpeg = "\xFF\xD8\xFF\xE0";
    // As 7 is odd, i * 7 % 256 runs through all 256 byte values before it repeats. The picture
    // thus holds NUL, CR and LF bytes, which would show any handling of the attachment as text.
    for (int i = 0; i < 5000; ++i)
        jpeg += static_cast<char>(i * 7 % 256);
    jpeg += "\xFF\xD9";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before Send reads it.
    std::ofstream(picture, std::ios::binary) << jpeg;

    FileMailer mailer;
    Events events;
    Watch(mailer, events);
    // Other events keep running while the mail is under way.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(1);
    mailer.setMailServer("127.0.0.1");
    mailer.setMailPort(server.Port());
    mailer.setSendTo("one@example.com, Two <two@example.com>");
    mailer.setFrom("camera@example.com");
    mailer.setSubject("2026/12/14 9:05:03Motion");
    mailer.setMessageText("/rec/Front door/20261214090503.avi");
    mailer.setAttachmentCount(1);
    // Attachments are counted from 1: with a count of 1, index 1 is the sole entry. The count is
    // set first.
    mailer.setAttachments(1, picture.string());
    mailer.DoEvents();
    ASSERT_NO_THROW(mailer.Send());
    EXPECT_TRUE(mailer.Idle());
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(events.errors, 0);
    EXPECT_TRUE(events.onMainThread);
    EXPECT_GT(ticks, 0);

    const auto mails = server.Mails();
    ASSERT_EQ(mails.size(), 1u);
    const fs::path out = server.Folder() / "out";
    fs::create_directory(out);
    QProcess reader;
    // The script gets the stored mail and the output folder. The checks below rely on its labelled
    // lines on standard output and on the attachment it leaves in that folder under its own name.
    reader.start("/usr/bin/python3",
        {QString(KESTRUM_TEST_DIR) + "/read_mail.py", QString::fromStdString(mails[0].string()),
            QString::fromStdString(out.string())});
    // False after ten seconds without an end, and also when the process could not start, so the
    // output is not examined in either case.
    ASSERT_TRUE(reader.waitForFinished(10000));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Subject:2026/12/14 9:05:03Motion\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("To:one@example.com, Two <two@example.com>\n")) << text.toStdString();
    // The date is the sending machine's clock with its zone.
    const auto age = QRegularExpression("DateAge:(\\d+)\n").match(text);
    // The pattern takes digits alone, so a negative age, from a mail dated in the future, finds no
    // match and stops the test here.
    ASSERT_TRUE(age.hasMatch()) << text.toStdString();
    EXPECT_LT(age.captured(1).toInt(), 120);
    EXPECT_TRUE(text.contains("Text:/rec/Front door/20261214090503.avi")) << text.toStdString();
    EXPECT_TRUE(text.contains("Attachment:Email 0.jpg:image/jpeg")) << text.toStdString();
    EXPECT_EQ(ReadFile(out / "Email 0.jpg"), jpeg);
}

// An operator types the server's port after its name; the control's own
// port setting is then not needed.
TEST(FileMailer, ServerGivenWithItsPort)
{
    CoreApp();
    SmtpServer server;
    FileMailer mailer;
    EXPECT_EQ(mailer.MailPort(), 25);
    // The port setting still has its default of 25, so the mail can reach this server only through
    // the port written after the colon.
    mailer.setMailServer("127.0.0.1:" + std::to_string(server.Port()));
    mailer.setSendTo("one@example.com");
    mailer.setFrom("camera@example.com");
    mailer.setSubject("Motion");
    mailer.setMessageText("text");
    ASSERT_NO_THROW(mailer.Send());
    EXPECT_EQ(server.Mails().size(), 1u);
}

TEST(FileMailer, RefusedConnectionEndsInTheErrorEvent)
{
    CoreApp();
    FileMailer mailer;
    Events events;
    Watch(mailer, events);
    mailer.setMailServer("127.0.0.1");
    // A named local lives until the test returns, so the port object still exists while Send tries
    // to connect.
    const BoundPort refusing;
    mailer.setMailPort(refusing.Port());
    mailer.setSendTo("one@example.com");
    mailer.setFrom("camera@example.com");
    // The failure is reported twice over, by the exception to the caller and by the signal to
    // whoever watches. Both come from this one call, hence exactly one error.
    EXPECT_THROW(mailer.Send(), FileMailerError);
    EXPECT_EQ(events.errors, 1);
    EXPECT_EQ(events.ends, 0);
    EXPECT_TRUE(events.onMainThread);
    EXPECT_TRUE(mailer.Idle());
}

// Writes a small picture for the attachment and returns its path.
fs::path WritePicture(const fs::path& folder, const std::string& name)
{
    const fs::path picture = folder / name;
    // The name is written between the marker bytes, so pictures with different names also differ
    // in content.
    std::ofstream(picture, std::ios::binary) << "\xFF\xD8\xFF\xE0" << name << "\xFF\xD9";
    return picture;
}

// Sets every field a complete mail with one attachment needs. The subject and picture are what
// tell two mails apart; the picture must already exist when Send is called.
void Fill(FileMailer& mailer, quint16 port, const std::string& subject, const fs::path& picture)
{
    mailer.setMailServer("127.0.0.1");
    mailer.setMailPort(port);
    mailer.setSendTo("one@example.com");
    mailer.setFrom("camera@example.com");
    mailer.setSubject(subject);
    mailer.setMessageText("/rec/cam.avi");
    mailer.setAttachmentCount(1);
    mailer.setAttachments(1, picture.string());
}

// A second alert reaches another mail control while the first mail is
// still under way; the busy control refuses a second send of its own.
TEST(FileMailer, SecondControlSendsWhileTheFirstIsBusy)
{
    CoreApp();
    SmtpServer server;
    FileMailer first;
    FileMailer second;
    Fill(first, server.Port(), "first", WritePicture(server.Folder(), "Email 1.jpg"));
    Fill(second, server.Port(), "second", WritePicture(server.Folder(), "Email 2.jpg"));
    bool firstBusy = false;
    int busyCode = 0;
    bool secondSent = false;
    // A zero-delay timer needs the event loop, and nothing runs it before first.Send() below. The
    // lambda therefore executes inside that call, and the locals it captures by reference are
    // still alive.
    QTimer::singleShot(0, [&] {
        firstBusy = !first.Idle();
        try {
            // This nested call must throw at once. If it did not, busyCode would keep its 0 and
            // the check below would fail.
            first.Send();
        } catch (const FileMailerError& e) {
            busyCode = e.code();
        }
        // Runs to its end while first.Send() is still on the stack further out; only after the
        // lambda returns can the first mail continue.
        second.Send();
        secondSent = second.Idle();
    });
    ASSERT_NO_THROW(first.Send());
    EXPECT_TRUE(firstBusy);
    EXPECT_EQ(busyCode, FileMailer::kErrorBusy);
    EXPECT_TRUE(secondSent);
    EXPECT_TRUE(first.Idle());
    // Two mails, not three: the refused send of the busy control left nothing behind on the
    // server.
    EXPECT_EQ(server.Mails().size(), 2u);
}

// The program may be told to quit while a mail is under way; the mail
// still runs to its end and Send returns.
TEST(FileMailer, SendRunsToItsEndWhenTheApplicationQuits)
{
    CoreApp();
    SmtpServer server;
    FileMailer mailer;
    Events events;
    Watch(mailer, events);
    Fill(mailer, server.Port(), "closing", WritePicture(server.Folder(), "Email 3.jpg"));
    // The exit request arrives inside Send and ends the event loops running on the main thread. A
    // wait based on such a loop has to go on until the mail is finished.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    ASSERT_NO_THROW(mailer.Send());
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(server.Mails().size(), 1u);
}

// One set of fields that Send must refuse, with the error code expected. The name becomes the
// suffix of the test's name, so it has to be unique and made of characters GoogleTest accepts
// there.
struct RefusedCase {
    const char* name;
    std::string server;
    std::string sendTo;
    std::string from;
    std::string subject;
    int code;
};

class FileMailerRefuses : public ::testing::TestWithParam<RefusedCase> { };

TEST_P(FileMailerRefuses, NothingReachesTheServer)
{
    CoreApp();
    SmtpServer server;
    const RefusedCase& c = GetParam();
    FileMailer mailer;
    Events events;
    Watch(mailer, events);
    mailer.setMailServer(c.server);
    // The port is that of a listening server, so a case without a port in its server text could
    // connect if its fields were accepted. The refusal must come from the field itself.
    mailer.setMailPort(server.Port());
    mailer.setSendTo(c.sendTo);
    mailer.setFrom(c.from);
    mailer.setSubject(c.subject);
    try {
        mailer.Send();
        // Reached when Send returns normally. FAIL records the failure and leaves the function; it
        // does not throw, so the catch below is not involved.
        FAIL() << "sent";
    } catch (const FileMailerError& e) {
        EXPECT_EQ(e.code(), c.code);
    }
    // A refusal ends the send like any other failure, so its owner hears of it.
    EXPECT_EQ(events.errors, 1);
    EXPECT_EQ(events.ends, 0);
    EXPECT_TRUE(mailer.Idle());
    EXPECT_TRUE(server.Mails().empty());
}

// CR LF, a lone LF and a lone CR are each tried, because a line break inside a field would begin a
// new header or SMTP command. For ports, 0 and 65536 lie just outside the usable range 1 to 65535.
// The recipient text " , " holds a separator and blanks but no address.
INSTANTIATE_TEST_SUITE_P(Fields, FileMailerRefuses,
    ::testing::Values(
        RefusedCase {"SubjectWithNewLine", "127.0.0.1", "a@example.com", "c@example.com",
            "Motion\r\nBcc: x@evil.example", FileMailer::kErrorLineBreak},
        RefusedCase {"SubjectWithBareLf", "127.0.0.1", "a@example.com", "c@example.com",
            "Motion\nX: y", FileMailer::kErrorLineBreak},
        RefusedCase {"RecipientWithNewLine", "127.0.0.1",
            "a@example.com\r\nRCPT TO:<x@evil.example>", "c@example.com", "s",
            FileMailer::kErrorLineBreak},
        RefusedCase {"SenderWithCr", "127.0.0.1", "a@example.com", "c@example.com\rX", "s",
            FileMailer::kErrorLineBreak},
        RefusedCase {"ServerWithPath", "127.0.0.1/x?y", "a@example.com", "c@example.com", "s",
            FileMailer::kErrorBadServer},
        RefusedCase {
            "EmptyServer", "", "a@example.com", "c@example.com", "s", FileMailer::kErrorBadServer},
        RefusedCase {"PortZero", "127.0.0.1:0", "a@example.com", "c@example.com", "s",
            FileMailer::kErrorBadServer},
        RefusedCase {"PortTooLarge", "127.0.0.1:65536", "a@example.com", "c@example.com", "s",
            FileMailer::kErrorBadServer},
        RefusedCase {"PortNotANumber", "127.0.0.1:25x", "a@example.com", "c@example.com", "s",
            FileMailer::kErrorBadServer},
        RefusedCase {"PortMissing", "127.0.0.1:", "a@example.com", "c@example.com", "s",
            FileMailer::kErrorBadServer},
        RefusedCase {
            "OnlyAPort", ":25", "a@example.com", "c@example.com", "s", FileMailer::kErrorBadServer},
        RefusedCase {"NoRecipient", "127.0.0.1", " , ", "c@example.com", "s",
            FileMailer::kErrorNoRecipient}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MimeMessage, AddressesAndEncoding)
{
    // Splitting at the commas gives four pieces. The empty third is dropped, blanks are trimmed,
    // and a piece with angle brackets yields just the address between them.
    EXPECT_EQ(RecipientAddresses("a@x.org, Bee <b@x.org>,,  c@x.org "),
        (std::vector<std::string> {"a@x.org", "b@x.org", "c@x.org"}));
    EXPECT_EQ(MailboxAddress("  Camera One <cam1@x.org> "), "cam1@x.org");
    struct Case {
        std::string data;
        std::string encoded;
    };
    // A full line takes 57 bytes, since 57 / 3 * 4 = 76 characters. With 58 bytes the one left
    // over goes to a second line, padded as "/w==". Each line ends in CR LF, the last included,
    // but empty data gives no line at all.
    const Case cases[] = {{"", ""}, {"f", "Zg==\r\n"}, {"fo", "Zm8=\r\n"}, {"foo", "Zm9v\r\n"},
        {std::string(57, '\xff'), std::string(76, '/') + "\r\n"},
        {std::string(58, '\xff'), std::string(76, '/') + "\r\n/w==\r\n"}};
    for (const Case& c : cases)
        EXPECT_EQ(Base64Lines(c.data), c.encoded);
}

}  // namespace
