#include "platform/tftp/TFTP.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

using namespace kestrum::tftp;

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "TFTPTest";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

int FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

QByteArray RandomBytes(int size)
{
    std::mt19937 generator(7);
    QByteArray bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

// tftpd-hpa in the foreground on a loopback port, serving (and accepting
// new files into) a folder of its own; killed by the destructor.
class TftpServer {
public:
    TftpServer() : m_port(FreeUdpPort())
    {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start("/usr/sbin/in.tftpd", {"-L", "-c", "-p", "-u", "root", "-a",
                                              QString("127.0.0.1:%1").arg(m_port), "-s", m_dir.path()});
        m_server.waitForStarted(5000);
        QThread::msleep(200); // the socket is bound right after start
    }
    ~TftpServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    bool running() const { return m_server.state() == QProcess::Running; }
    int port() const { return m_port; }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString log() { return QString::fromUtf8(m_server.readAll()); }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port;
};

struct Outcome {
    int starts = 0;
    int ends = 0;
    int errors = 0;
    qint64 lastCount = -1;
    bool countsGrow = true;
    bool onMainThread = true;
};

// Runs the event loop until the transfer ends or fails, at most 30 s.
Outcome RunUpload(TFTP& tftp)
{
    Outcome outcome;
    QEventLoop loop;
    auto onMain = [&outcome] {
        outcome.onMainThread = outcome.onMainThread && QThread::currentThread() == App().thread();
    };
    QObject::connect(&tftp, &TFTP::StartTransfer, [&] { ++outcome.starts; onMain(); });
    QObject::connect(&tftp, &TFTP::Transfer, [&](qint64 count, const QString&) {
        outcome.countsGrow = outcome.countsGrow && count > outcome.lastCount;
        outcome.lastCount = count;
        onMain();
    });
    QObject::connect(&tftp, &TFTP::EndTransfer, [&] { ++outcome.ends; onMain(); loop.quit(); });
    QObject::connect(&tftp, &TFTP::Error, [&](int, const QString&) { ++outcome.errors; onMain(); loop.quit(); });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    tftp.setAction(TFTP::tftpPutFile);
    loop.exec();
    return outcome;
}

TEST(TFTP, UploadedFileEqualsTheSource)
{
    App();
    TftpServer server;
    ASSERT_TRUE(server.running()) << server.log().toStdString();
    QTemporaryDir local;
    const QString source = local.filePath("temp.bin");
    const QByteArray firmware = RandomBytes(300 * 1024 + 17);
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(firmware);
    }
    TFTP tftp;
    // A camera address carries its web port; the upload still goes to TFTPPort.
    tftp.setTFTPServer("127.0.0.1:8080");
    tftp.setTFTPPort(server.port());
    tftp.setLocalFile(source.toStdString());
    tftp.setRemoteFile("firmware.bin");
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.starts, 1);
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(outcome.errors, 0);
    EXPECT_EQ(outcome.lastCount, firmware.size());
    EXPECT_TRUE(outcome.countsGrow);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(tftp.Action(), TFTP::tftpIdle);

    QFile received(server.file("firmware.bin"));
    ASSERT_TRUE(received.open(QIODevice::ReadOnly)) << server.log().toStdString();
    EXPECT_TRUE(received.readAll() == firmware);
}

TEST(TFTP, ServerThatDoesNotAnswerEndsInTheErrorEvent)
{
    App();
    QTemporaryDir local;
    const QString source = local.filePath("temp.bin");
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(RandomBytes(4096));
    }
    TFTP tftp;
    tftp.setTFTPServer("127.0.0.1");
    tftp.setTFTPPort(FreeUdpPort()); // nobody listens there
    tftp.setLocalFile(source.toStdString());
    tftp.setTimeout(3);
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.ends, 0);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_TRUE(outcome.onMainThread);
}

// The camera simulator, one camera, stopped by the destructor.
class Camsim {
public:
    Camsim()
    {
        m_process.start(QString(qgetenv("KESTRUM_BIN_DIR")) + "/camsim",
                        {"--cameras", "1", "--restart-ms", "200"});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline && !m_ready) {
            m_process.waitForReadyRead(200);
            while (m_process.canReadLine()) {
                const QStringList words = QString::fromUtf8(m_process.readLine()).split(' ', Qt::SkipEmptyParts);
                if (words.size() >= 5 && words[0] == "camera" && words[2] == "127.0.0.1")
                    m_webPort = words[4].toInt();
                if (words.size() >= 2 && words[0] == "control")
                    m_controlPort = words[1].trimmed().toInt();
                m_ready = m_ready || (!words.isEmpty() && words[0].trimmed() == "ready");
            }
        }
    }
    ~Camsim()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_ready && m_webPort > 0 && m_controlPort > 0; }
    // Runs curl against the camera's web port as its administrator.
    QString startFirmwareMode() const
    {
        return Curl({"--digest", "-u", "Admin:secret", "-H", "Content-Type: application/json", "-d", "{}"},
                    m_webPort, "/api/command?name=firmware");
    }
    QString cameras() const { return Curl({}, m_controlPort, "/cameras"); }

private:
    static QString Curl(QStringList options, int port, const QString& path)
    {
        QProcess curl;
        options << "-s" << "--noproxy" << "*" << "--max-time" << "5"
                << "http://127.0.0.1:" + QString::number(port) + path;
        curl.start("curl", options);
        curl.waitForFinished(10000);
        return QString::fromUtf8(curl.readAllStandardOutput());
    }

    QProcess m_process;
    int m_webPort = 0;
    int m_controlPort = 0;
    bool m_ready = false;
};

TEST(TFTP, FirmwareReachesTheSimulatedCamera)
{
    App();
    Camsim camsim;
    ASSERT_TRUE(camsim.ready());
    const QString answer = camsim.startFirmwareMode();
    const QRegularExpressionMatch port = QRegularExpression("\"tftpPort\":(\\d+)").match(answer);
    ASSERT_TRUE(port.hasMatch()) << answer.toStdString();

    QTemporaryDir local;
    const QString image = local.filePath("temp.bin");
    {
        QFile out(image);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("KCAMFW 4.77\n");
        out.write(RandomBytes(20000));
    }
    TFTP tftp;
    tftp.setTFTPServer("127.0.0.1");
    tftp.setTFTPPort(port.captured(1).toInt());
    tftp.setLocalFile(image.toStdString()); // no remote name, as the property dialog sends it
    const Outcome outcome = RunUpload(tftp);
    EXPECT_EQ(outcome.ends, 1);
    EXPECT_EQ(outcome.errors, 0);

    bool reported = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!reported && std::chrono::steady_clock::now() < deadline) {
        reported = camsim.cameras().contains("\"fw\":\"4.77\"");
        if (!reported)
            QThread::msleep(100);
    }
    EXPECT_TRUE(reported) << camsim.cameras().toStdString();
}

struct RefusedCase {
    const char* name;
    std::string server;
    int port;
    bool localFileExists;
    int action;
    int code;
};

class TFTPRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TFTPRefuses, BeforeAnythingIsSent)
{
    App();
    const RefusedCase& c = GetParam();
    QTemporaryDir local;
    const QString source = local.filePath("temp.bin");
    if (c.localFileExists) {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("x");
    }
    TFTP tftp;
    int events = 0;
    QObject::connect(&tftp, &TFTP::StartTransfer, [&events] { ++events; });
    tftp.setTFTPServer(c.server);
    tftp.setTFTPPort(c.port);
    tftp.setLocalFile(source.toStdString());
    try {
        tftp.setAction(c.action);
        FAIL() << "started";
    } catch (const TFTPError& e) {
        EXPECT_EQ(e.code(), c.code);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(events, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, TFTPRefuses,
    ::testing::Values(RefusedCase{"ServerWithPath", "127.0.0.1/../x", 69, true, TFTP::tftpPutFile, TFTP::kErrorBadServer},
                      RefusedCase{"EmptyServer", "", 69, true, TFTP::tftpPutFile, TFTP::kErrorBadServer},
                      RefusedCase{"PortOutOfRange", "127.0.0.1", 70000, true, TFTP::tftpPutFile, TFTP::kErrorBadServer},
                      RefusedCase{"MissingLocalFile", "127.0.0.1", 69, false, TFTP::tftpPutFile, TFTP::kErrorLocalFile},
                      RefusedCase{"Download", "127.0.0.1", 69, true, 1, TFTP::kErrorAction}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
