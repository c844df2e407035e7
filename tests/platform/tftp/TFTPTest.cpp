/*
 * Uploads files through the TFTP control to loopback peers and checks what arrives and which
 * signals come back. Tests that run a transfer to its end go through RunUpload, which connects to
 * the control's signals, starts the put by setting the action, and turns the event loop until an
 * end or error signal quits it. The peer is a support server, a bound port that stays silent, or
 * LossyReceiver, which answers from its own thread. Server, port and local file have to be set
 * before the action, because setting the action validates them and starts the transfer.
 */
#include "platform/tftp/TFTP.h"
#include "tests/support/CoreApp.h"
#include "tests/support/FreePort.h"
#include "tests/support/TftpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace kestrum::tftp;

namespace {

using kestrum::testing::CoreApp;

// The fixed seed gives the same bytes on every call and run, so a failed comparison can be
// reproduced; a shorter array is a prefix of a longer one.
QByteArray RandomBytes(int size)
{
    std::mt19937 generator(7);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

// A local file to send, in a folder that lives as long as the object.
class SourceFile {
public:
    // The path is built from m_dir, which works because m_dir is declared before m_path. The QFile
    // closes on leaving the constructor, so the contents are on disk before an upload opens the
    // file.
    explicit SourceFile(const QByteArray& contents) : m_path(m_dir.filePath("temp.bin"))
    {
        QFile out(m_path);
        m_written = out.open(QIODevice::WriteOnly) && out.write(contents) == contents.size();
    }
    // Tests assert this first, since the constructor itself reports no failure.
    bool written() const { return m_written; }
    std::string path() const { return m_path.toStdString(); }

private:
    // Deletes the folder when destroyed, so a SourceFile has to outlive the upload that reads it.
    QTemporaryDir m_dir;
    QString m_path;
    bool m_written = false;
};

struct Outcome {
    int starts = 0;
    int ends = 0;
    int errors = 0;
    // Starts below zero so that a first count of 0 still passes as growth.
    qint64 lastCount = -1;
    // Turns false for good once a count repeats or falls.
    bool countsGrow = true;
    bool onMainThread = true;
};

// Runs the event loop until the transfer ends or fails, at most 30 s.
Outcome RunUpload(TFTP& tftp)
{
    Outcome outcome;
    QEventLoop loop;
    // The lambdas below are connected without a context object, so each runs in the thread that
    // emits the signal; that makes currentThread() show where the control emitted it. The && keeps
    // an early wrong thread from being hidden by a later right one.
    auto onMain = [&outcome] {
        outcome.onMainThread =
            outcome.onMainThread && QThread::currentThread() == CoreApp().thread();
    };
    QObject::connect(&tftp, &TFTP::StartTransfer, [&] {
        ++outcome.starts;
        onMain();
    });
    QObject::connect(&tftp, &TFTP::Transfer, [&](qint64 count, const QString&) {
        outcome.countsGrow = outcome.countsGrow && count > outcome.lastCount;
        outcome.lastCount = count;
        onMain();
    });
    QObject::connect(&tftp, &TFTP::EndTransfer, [&] {
        ++outcome.ends;
        onMain();
        loop.quit();
    });
    QObject::connect(&tftp, &TFTP::Error, [&](int, const QString&) {
        ++outcome.errors;
        onMain();
        loop.quit();
    });
    // If neither end nor error arrives, the loop still quits and both counters stay 0, so the test
    // fails instead of hanging.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // The connections have to exist by now, as this call starts the transfer. Refused settings
    // throw TFTPError from here, before the loop runs.
    tftp.setAction(TFTP::tftpPutFile);
    loop.exec();
    return outcome;
}

TEST(TFTP, UploadedFileEqualsTheSource)
{
    CoreApp();
    kestrum::testing::TftpServer server;
    // 307217 bytes make 600 full blocks of 512 and a last one of 17, so block numbers pass 255 and
    // need both of their bytes.
    const QByteArray firmware = RandomBytes(300 * 1024 + 17);
    SourceFile source(firmware);
    ASSERT_TRUE(source.written());
    TFTP tftp;
    // A camera address carries its web port; the upload still goes to TFTPPort.
    tftp.setTFTPServer("127.0.0.1:8080");
    tftp.setTFTPPort(server.Port());
    tftp.setLocalFile(source.path());
    tftp.setRemoteFile("firmware.bin");
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.starts, 1);
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.lastCount, firmware.size());
    EXPECT_TRUE(outcome.countsGrow);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(tftp.Action(), TFTP::tftpIdle);

    QFile received(server.File("firmware.bin"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly)) << server.Output().toStdString();
    EXPECT_TRUE(received.readAll() == firmware);
}

// Points the control at a loopback port that receives and never answers.
void AimAtSilentServer(
    TFTP& tftp, const SourceFile& source, const kestrum::testing::BoundPort& silent)
{
    tftp.setTFTPServer("127.0.0.1");
    tftp.setTFTPPort(silent.Port());
    tftp.setLocalFile(source.path());
}

TEST(TFTP, ServerThatDoesNotAnswerEndsInTheErrorEvent)
{
    CoreApp();
    SourceFile source(RandomBytes(4096));
    ASSERT_TRUE(source.written());
    TFTP tftp;
    const kestrum::testing::BoundPort silent(kestrum::testing::BoundPort::Udp);
    AimAtSilentServer(tftp, source, silent);
    // Has to expire before the 30 s guard in RunUpload, which would leave errors at 0.
    tftp.setTimeout(3);
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.ends, 0);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_TRUE(outcome.onMainThread);
}

// A TFTP receiver that ignores the first copy of data block dropBlock (0
// none), as a lossy line would; it answers from the port it listens on (as
// the camera servers do), keeps the write request and stops when the test
// ends.
class LossyReceiver {
public:
    explicit LossyReceiver(int dropBlock = 3) : m_dropBlock(dropBlock)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        // The zeroed sin_port lets the system pick a free port; getsockname then reads it back for
        // port().
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // A receive gives up after 100 ms, which lets run() notice m_stop even when no packet
        // comes.
        timeval wait {0, 100000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        m_thread = std::thread([this] { run(); });
    }
    ~LossyReceiver()
    {
        // Stop, join, close, in this order: closing first would pull the descriptor from under a
        // recvfrom still running in the thread.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }
    QByteArray received() const
    {
        std::lock_guard lock(m_mutex);
        return m_data;
    }
    int dropped() const { return m_dropped; }
    QByteArray request() const
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }

private:
    void run()
    {
        std::set<int> seen;
        // Data blocks count from 1, because number 0 acknowledges the write request.
        int expected = 1;
        while (!m_stop) {
            unsigned char packet[600];
            sockaddr_in peer {};
            socklen_t length = sizeof peer;
            const ssize_t n = ::recvfrom(
                m_fd, packet, sizeof packet, 0, reinterpret_cast<sockaddr*>(&peer), &length);
            // Covers the timeout, where n is -1, and packets too short for the four header bytes
            // read below.
            if (n < 4)
                continue;
            const int opcode = packet[0] << 8 | packet[1];
            // High byte first: bytes 1 and 44 give block 300. In a write request these bytes
            // belong to the file name, so the value is used for data packets alone.
            const int block = packet[2] << 8 | packet[3];
            if (opcode == 2) {
                std::lock_guard lock(m_mutex);
                m_request = QByteArray(reinterpret_cast<const char*>(packet), static_cast<int>(n));
            }
            // insert() reports true for the first copy only, so the repeat falls through and is
            // stored. With m_dropBlock 0 nothing matches, as data starts at block 1.
            if (opcode == 3 && block == m_dropBlock && seen.insert(block).second) {
                ++m_dropped;
                continue;
            }
            if (opcode == 3 && block == expected) {
                std::lock_guard lock(m_mutex);
                m_data.append(reinterpret_cast<const char*>(packet + 4), n - 4);
                ++expected;
            }
            // Acknowledges the last block stored in order. After the repeated block 3 is appended,
            // expected is 4 and the answer is 3; a duplicate is acknowledged again but not
            // appended twice.
            const int acked = opcode == 2 ? 0 : expected - 1;
            const unsigned char ack[4] = {
                0, 4, static_cast<unsigned char>(acked >> 8), static_cast<unsigned char>(acked)};
            ::sendto(m_fd, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&peer), length);
        }
    }

    const int m_dropBlock;
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_dropped {0};
    // Guards m_data and m_request, which the receiver thread writes while the test may read them;
    // mutable because the const getters lock it.
    mutable std::mutex m_mutex;
    QByteArray m_data;
    QByteArray m_request;
    std::thread m_thread;
};

TEST(TFTP, LostBlockIsSentAgain)
{
    CoreApp();
    LossyReceiver receiver;
    // 4196 bytes make nine blocks; the last holds 100 bytes, and a block shorter than 512 ends a
    // TFTP transfer.
    const QByteArray firmware = RandomBytes(8 * 512 + 100);
    SourceFile source(firmware);
    ASSERT_TRUE(source.written());
    TFTP tftp;
    tftp.setTFTPServer("127.0.0.1");
    tftp.setTFTPPort(receiver.port());
    tftp.setLocalFile(source.path());
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(receiver.dropped(), 1);
    EXPECT_TRUE(receiver.received() == firmware);
    EXPECT_LT(clock.elapsed(), 12000);  // within the 30 s the upload dialog waits for progress
    // No remote file set: the write request names no file and asks for octets.
    EXPECT_EQ(receiver.request(), QByteArray("\0\2\0octet\0", 9));
}

// The upload dialog's watchdog interrupts a stalled upload: the call comes
// back promptly, no event follows, and the control can upload again.
TEST(TFTP, InterruptStopsTheUploadWithoutEvents)
{
    CoreApp();
    SourceFile source(RandomBytes(4096));
    ASSERT_TRUE(source.written());
    TFTP tftp;
    const kestrum::testing::BoundPort silent(kestrum::testing::BoundPort::Udp);
    AimAtSilentServer(tftp, source, silent);  // the upload stalls
    int events = 0;
    QObject::connect(&tftp, &TFTP::EndTransfer, [&events] { ++events; });
    QObject::connect(&tftp, &TFTP::Error, [&events](int, const QString&) { ++events; });
    tftp.setAction(TFTP::tftpPutFile);
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    QElapsedTimer clock;
    clock.start();
    tftp.Interrupt();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(tftp.Action(), TFTP::tftpIdle);
    // Leaves time for a late or queued signal to be delivered before the count is checked.
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(events, 0);

    // Drops nothing, so this second upload shows that the control is usable after Interrupt.
    LossyReceiver receiver(0);
    tftp.setTFTPPort(receiver.port());
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.ends, 1);
}

struct RefusedCase {
    const char* name;
    std::string server;
    int port;
    bool localFileExists;
    int action;
    int code;
};

class TFTPRefuses : public ::testing::TestWithParam<RefusedCase> { };

// Each case spoils one setting and expects setAction to throw its code synchronously; FAIL() is
// reached only if no exception came.
TEST_P(TFTPRefuses, BeforeAnythingIsSent)
{
    CoreApp();
    const RefusedCase& c = GetParam();
    SourceFile source("x");
    ASSERT_TRUE(source.written());
    TFTP tftp;
    int events = 0;
    QObject::connect(&tftp, &TFTP::StartTransfer, [&events] { ++events; });
    tftp.setTFTPServer(c.server);
    tftp.setTFTPPort(c.port);
    tftp.setLocalFile(c.localFileExists ? source.path() : source.path() + ".missing");
    try {
        tftp.setAction(c.action);
        FAIL() << "started";
    } catch (const TFTPError& e) {
        EXPECT_EQ(e.code(), c.code);
    }
    // Delivers a queued StartTransfer, if there is one, so that it would show up in events.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 0);
}

// The name field becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Settings, TFTPRefuses,
    ::testing::Values(RefusedCase {"ServerWithPath", "127.0.0.1/../x", 69, true, TFTP::tftpPutFile,
                          TFTP::kErrorBadServer},
        RefusedCase {"EmptyServer", "", 69, true, TFTP::tftpPutFile, TFTP::kErrorBadServer},
        RefusedCase {
            "PortOutOfRange", "127.0.0.1", 70000, true, TFTP::tftpPutFile, TFTP::kErrorBadServer},
        RefusedCase {
            "MissingLocalFile", "127.0.0.1", 69, false, TFTP::tftpPutFile, TFTP::kErrorLocalFile},
        RefusedCase {"Download", "127.0.0.1", 69, true, 1, TFTP::kErrorAction}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
