// The camera control's recording side against the camera simulator: what
// the program sees through the control's members and window messages.

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/tftp/TFTP.h"
#include "platform/ui/WindowMessages.h"
#include "TestFrames.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace kestrum::recording;
using namespace kestrum::recording::testing;

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "ControlRecordingTest";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Lets events run until done() holds or the time is up.
bool SpinUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void Spin(int milliseconds)
{
    SpinUntil([] { return false; }, milliseconds);
}

// The camera simulator with one camera, stopped by the destructor.
class Camsim {
public:
    Camsim()
    {
        m_process.start(KESTRUM_CAMSIM, {"--cameras", "1", "--restart-ms", "200"});
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 10000 && !m_ready) {
            m_process.waitForReadyRead(200);
            while (m_process.canReadLine()) {
                const QStringList words = QString::fromUtf8(m_process.readLine()).simplified().split(' ');
                if (words.size() >= 5 && words[0] == "camera")
                    m_webPort = words[4].toInt();
                if (words.size() >= 2 && words[0] == "control")
                    m_controlPort = words[1].toInt();
                m_ready = m_ready || words[0] == "ready";
            }
        }
    }
    ~Camsim()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    bool ready() const { return m_ready && m_webPort > 0 && m_controlPort > 0; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_webPort); }
    QString control(const QString& path, bool post = false) const
    {
        QProcess curl;
        QStringList options{"-s", "--noproxy", "*", "--max-time", "5"};
        if (post)
            options << "-d" << "";
        curl.start("curl", options << "http://127.0.0.1:" + QString::number(m_controlPort) + path);
        curl.waitForFinished(10000);
        return QString::fromUtf8(curl.readAllStandardOutput());
    }

private:
    QProcess m_process;
    int m_webPort = 0;
    int m_controlPort = 0;
    bool m_ready = false;
};

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

class ControlRecording : public ::testing::Test {
protected:
    static constexpr int kNotifyId = 5;

    void SetUp() override
    {
        ASSERT_TRUE(camsim.ready());
        m_window = CreateMessageWindow(&m_owner, [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
            messages.push_back({msg, w, l});
            return 0;
        });
        cam.NotifyWindow(m_window);
        cam.NotifyID(kNotifyId);
        cam.ServerAddress(camsim.address());
        cam.LoginUserName("Admin");
        cam.LoginPlainPassword("secret");
        cam.Play();
        ASSERT_EQ(cam.PlayState(), 1);
    }
    void TearDown() override { cam.Stop(); }

    bool received(UINT msg) const
    {
        return std::any_of(messages.begin(), messages.end(), [msg](const Message& m) {
            return m.msg == msg && m.wParam == kNotifyId;
        });
    }
    fs::path path(const std::string& name) const { return fs::path(m_dir.path().toStdString()) / name; }

    QApplication& app = App(); // before any widget
    Camsim camsim;
    kcam::Gif89aControl control;
    kcam::Gif89a cam{&control};
    std::vector<Message> messages;

private:
    QObject m_owner;
    HWND m_window = 0;
    QTemporaryDir m_dir;
};

TEST_F(ControlRecording, ManualRecordingIsAValidAviOfTheStream)
{
    const fs::path file = path("20261214090503.avi");
    cam.AVIFileName(file.string());
    cam.CaptureVideoStart();
    EXPECT_EQ(cam.PlayState(), 2);
    EXPECT_TRUE(cam.IsRecording());
    std::int32_t previous = cam.AVIFileBytes();
    for (int i = 0; i < 3; ++i) {
        Spin(1000);
        EXPECT_GT(cam.AVIFileBytes(), previous);
        previous = cam.AVIFileBytes();
    }
    cam.CaptureVideoStop();
    EXPECT_FALSE(cam.IsRecording());
    EXPECT_EQ(cam.PlayState(), 1);
    EXPECT_FALSE(received(WM_USER)); // no trouble

    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_EQ(probe.width, 640);
    EXPECT_EQ(probe.height, 480);
    EXPECT_NEAR(probe.frames, 30, 5); // three seconds at the simulator's 10 frames a second
}

TEST_F(ControlRecording, FileThatCannotBeCreatedPostsCodeThree)
{
    cam.AVIFileName(path("missing/folder/x.avi").string());
    cam.CaptureVideoStart();
    ASSERT_TRUE(SpinUntil([this] { return received(WM_USER); }, 2000));
    EXPECT_EQ(messages.front().lParam, 3);
    EXPECT_FALSE(cam.IsRecording());
}

TEST_F(ControlRecording, MotionOnTheSimulatorGivesTheNoticeAndTheAlertPicture)
{
    const fs::path alert = path("Email 5.jpg");
    cam.EMailImageFile(alert.string());
    cam.MotionLevel(16);
    cam.MotionActions(2 | 8);
    Spin(500);
    EXPECT_FALSE(received(WM_USER + 1)); // a still picture
    camsim.control("/cameras/0/motion?on=1", true);
    ASSERT_TRUE(SpinUntil([this] { return received(WM_USER + 3); }, 5000));
    EXPECT_TRUE(received(WM_USER + 1));
    EXPECT_TRUE(fs::exists(alert));
    JpegCodec codec;
    int width = 0;
    int height = 0;
    QFile picture(QString::fromStdString(alert.string()));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray bytes = picture.readAll();
    EXPECT_TRUE(codec.readSize({reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())},
                               width, height));
    EXPECT_EQ(width, 640);
    camsim.control("/cameras/0/motion?on=0", true);
}

TEST_F(ControlRecording, CaptureFrameWritesThePictureThenPosts)
{
    const fs::path file = path("capture.tmp");
    cam.CaptureFrame(file.string());
    ASSERT_TRUE(SpinUntil([this] { return received(WM_USER + 2); }, 3000));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_GT(fs::file_size(file), 1000u);
}

TEST_F(ControlRecording, TriggerOutputsShowOnTheSimulator)
{
    cam.Trigger1Output(1);
    EXPECT_TRUE(camsim.control("/cameras").contains("\"trigger1\":1"));
    EXPECT_EQ(cam.Trigger1Output(), 1);
    cam.Trigger1Output(0);
    EXPECT_TRUE(camsim.control("/cameras").contains("\"trigger1\":0"));
}

TEST_F(ControlRecording, FirmwareUploadReachesTheSimulator)
{
    cam.Stop();
    ASSERT_EQ(cam.StartFirmwareUpdate(), -1);
    QFile image(QString::fromStdString(path("temp.bin").string()));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write("KCAMFW 5.01\n");
    image.write(QByteArray(3000, 'x'));
    image.close();

    kestrum::tftp::TFTP tftp;
    bool ended = false;
    bool failed = false;
    QObject::connect(&tftp, &kestrum::tftp::TFTP::EndTransfer, [&] { ended = true; });
    QObject::connect(&tftp, &kestrum::tftp::TFTP::Error, [&](int, const QString&) { failed = true; });
    tftp.setTFTPServer(camsim.address());
    tftp.setTFTPPort(control.FirmwareTftpPort());
    tftp.setLocalFile(path("temp.bin").string());
    tftp.setAction(kestrum::tftp::TFTP::tftpPutFile);
    ASSERT_TRUE(SpinUntil([&] { return ended || failed; }, 10000));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(SpinUntil([&] { return camsim.control("/cameras").contains("\"fw\":\"5.01\""); }, 5000));
}

} // namespace
