/*
 * Runs an SMTP server in a Python child process and reads back the mails it stored. The
 * constructor gives the child a listening socket and returns once the script reports that it is
 * ready. After that the test and the child work together through files: the maildir that the child
 * fills and Mails() lists, and a hold file next to it whose existence delays each mail. Read()
 * takes a path from Mails() and runs a second Python program to split that mail into its parts.
 */
#include "tests/support/SmtpServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace kestrum::testing {

namespace {

// aiosmtpd's own command line binds its port itself; these few lines serve
// the socket handed over as standard input instead. Each mail waits before
// it is taken while the file "<maildir>.hold" exists (at most 20 seconds),
// so that a test can keep several sends running at once.
constexpr char kServeHandedSocket[] = R"(
import asyncio, os, socket, sys, time
from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP
class HeldMailbox(Mailbox):
    async def handle_DATA(self, server, session, envelope):
        hold = str(self.mail_dir) + '.hold'
        deadline = time.monotonic() + 20
        while os.path.exists(hold) and time.monotonic() < deadline:
            await asyncio.sleep(0.05)
        return await super().handle_DATA(server, session, envelope)
loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
handler = HeldMailbox(sys.argv[1])
listening = socket.socket(fileno=0)
loop.run_until_complete(loop.create_server(lambda: SMTP(handler), sock=listening))
print("ready", flush=True)
loop.run_forever()
)";

}  // namespace

std::string ReadBytes(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll().toStdString();
}

SmtpServer::SmtpServer()
{
    // The script opens descriptor 0 as its listening socket, so the handover has to come before
    // Start.
    port_.Listen();
    port_.HandTo(process_.Process());
    process_.Start("/usr/bin/python3", {"-c", kServeHandedSocket, Box()});
    // The script prints this line only after create_server has finished, so a send can connect
    // from here on.
    if (!process_.WaitForLine([](const QString& line) { return line == "ready"; }, 15000))
        throw std::runtime_error("aiosmtpd did not get ready: " + process_.Output().toStdString());
}

std::vector<std::filesystem::path> SmtpServer::Mails() const
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path box = Folder() / "box" / "new";
    // With an error code a missing folder does not throw: the loop runs zero times and the list
    // stays empty.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(box, error))
        files.push_back(entry.path());
    return files;
}

void SmtpServer::Hold(bool on)
{
    // The name has to match the one the script builds from its maildir argument.
    QFile hold(Box() + ".hold");
    if (on)
        hold.open(QIODevice::WriteOnly);
    else
        hold.remove();
}

ReceivedMail SmtpServer::Read(const std::filesystem::path& file) const
{
    // A folder per mail keeps attachments of the same name from overwriting each other.
    const QString out = dir_.filePath("read-" + QString::fromStdString(file.filename().string()));
    QDir().mkpath(out);
    QProcess reader;
    reader.start("/usr/bin/python3",
        {QString(KESTRUM_MAIL_READER), QString::fromStdString(file.string()), out});
    reader.waitForFinished(10000);
    ReceivedMail mail;
    for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
        // Each prefix is cut off by its length: "Subject:Alarm" loses 8 characters and gives
        // "Alarm".
        if (line.startsWith("Subject:"))
            mail.subject = line.mid(8).toStdString();
        else if (line.startsWith("To:"))
            mail.to = line.mid(3).toStdString();
        else if (line.startsWith("Text:"))
            mail.text = line.mid(5).trimmed().toStdString();
        else if (line.startsWith("Attachment:"))
            mail.attachmentName = line.section(':', 1, 1).toStdString();
    }
    if (!mail.attachmentName.empty())
        mail.attachment = ReadBytes((out + "/").toStdString() + mail.attachmentName);
    return mail;
}

std::filesystem::path SmtpServer::Folder() const
{
    return dir_.path().toStdString();
}

}  // namespace kestrum::testing
