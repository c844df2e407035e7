/*
 * Runs an SMTP server as a child process and gives tests its address, a way to stall it, and the
 * mails it stored. A SmtpServer picks a port, starts the child and probes the port until a
 * connection succeeds or ten seconds pass, so Ready() should be checked before mail is sent. From
 * then on the two processes share only the temporary directory: the maildir carries mails out and
 * a marker file carries the hold in. Mails() lists the stored files, and Read() passes one of them
 * to a second Python process that splits it into a ReceivedMail.
 */
#pragma once
// aiosmtpd on a free loopback port for one test, storing each mail in a
// maildir, and the parts of a stored mail read back.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::recording::test {

// A file that cannot be opened gives the same empty string as an empty file.
inline std::string ReadBytes(const std::filesystem::path& file)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll().toStdString();
}

inline sockaddr_in Loopback(int port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A loopback TCP port that nothing listens on (bound, then released).
inline int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose; getsockname then overwrites address with the port it
    // assigned.
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// Connects and closes again without speaking SMTP, so a probe leaves no mail behind.
inline bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(port);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

struct ReceivedMail {
    std::string subject;
    std::string to;
    std::string text;
    std::string attachmentName;
    std::string attachment;
};

// aiosmtpd on a free loopback port, storing each mail in a maildir. While
// Hold(true) is in force the server takes no mail (each send waits).
class SmtpServer {
public:
    SmtpServer() : port_(FreePort())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Replaces any inherited PYTHONPATH for the child, which has to import held_mailbox by
        // name.
        env.insert("PYTHONPATH", KESTRUM_TEST_DIR);
        proc_.setProcessEnvironment(env);
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // With -n aiosmtpd does not try to change user, which would need root.
        proc_.start("/usr/bin/python3",
            {"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(port_), "-c",
                "held_mailbox.HeldMailbox", Box()});
        const QDeadlineTimer deadline(10000);
        // While the child runs, waitForFinished serves as a 50 ms pause between probes.
        while (!(ready_ = Accepts(port_)) && !deadline.hasExpired())
            proc_.waitForFinished(50);
    }
    ~SmtpServer()
    {
        // The child has to be gone before dir_ deletes the maildir it writes to.
        proc_.kill();
        proc_.waitForFinished(5000);
    }
    bool Ready() const { return ready_; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    void Hold(bool on)
    {
        // The file's existence is the signal, so it stays empty and outlives this QFile.
        QFile hold(Box() + ".hold");
        if (on)
            hold.open(QIODevice::WriteOnly);
        else
            hold.remove();
    }
    // Empty until the maildir exists; the order is that of the directory, not of arrival.
    std::vector<std::filesystem::path> Mails() const
    {
        std::vector<std::filesystem::path> files;
        const std::filesystem::path box = (Box() + "/new").toStdString();
        if (std::filesystem::exists(box))
            for (const auto& e : std::filesystem::directory_iterator(box))
                files.push_back(e.path());
        return files;
    }
    // Subject, recipients, text and the one attachment of a stored mail.
    ReceivedMail Read(const std::filesystem::path& file) const
    {
        // A directory for each mail keeps attachments of the same name apart.
        const QString out = dir_.filePath("read-" + QString::fromStdString(file.filename()));
        QDir().mkpath(out);
        QProcess reader;
        reader.start("/usr/bin/python3",
            {QString(KESTRUM_MAIL_READER), QString::fromStdString(file.string()), out});
        reader.waitForFinished(10000);
        ReceivedMail mail;
        for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split('\n')) {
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

private:
    QString Box() const { return dir_.filePath("box"); }

    // Declared before proc_, so it is destroyed after it.
    QTemporaryDir dir_;
    QProcess proc_;
    int port_;
    bool ready_ = false;
};

}  // namespace kestrum::recording::test
