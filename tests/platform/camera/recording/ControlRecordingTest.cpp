// The camera control's recording side against the camera simulator: what
// the program sees through the control's members and window messages.

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/tftp/TFTP.h"
#include "platform/ui/WindowMessages.h"
#include "tests/platform/camera/recording/TestFrames.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"
#include "tests/platform/camera/TestApp.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace kestrum::recording;
using namespace kestrum::recording::testing;

namespace {

struct Message {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// GoogleTest builds a new fixture object for each test, so simulator, control, message list and
// folder are fresh each time. SetUp leaves the camera playing; a test that needs it stopped has to
// call Stop itself.
class ControlRecording : public ::testing::Test {
protected:
    static constexpr int kNotifyId = 5;

    void SetUp() override
    {
        m_window =
            CreateMessageWindow(&m_owner, [this](HWND, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
                messages.push_back({msg, w, l});
                return 0;
            });
        cam.NotifyWindow(m_window);
        cam.NotifyID(kNotifyId);
        cam.ServerAddress(camsim.Camera(0).Address());
        cam.LoginUserName("Admin");
        cam.LoginPlainPassword("secret");
        cam.Play();
        // State 1 is live without a recording; starting a recording raises it to 2 and stopping
        // brings it back to 1.
        ASSERT_EQ(cam.PlayState(), 1);
    }
    // Runs before the members are destroyed, so the stream is stopped while the window and the
    // message list still exist.
    void TearDown() override { cam.Stop(); }

    // Tells whether a message with this number and the fixture's notify id has come in. lParam is
    // not compared, so a test that cares about the trouble code has to look at it separately.
    bool received(UINT msg) const
    {
        return std::any_of(messages.begin(), messages.end(),
            [msg](const Message& m) { return m.msg == msg && m.wParam == kNotifyId; });
    }
    fs::path path(const std::string& name) const
    {
        return fs::path(m_dir.path().toStdString()) / name;
    }

    // The comma expression calls EnsureApp and stores true. Initialisers run in order of
    // declaration, so this member has to stay above the control.
    bool m_app = (camtest::EnsureApp(), true);  // before any widget
    camtest::CamsimProcess camsim {1};
    kcam::Gif89aControl control;
    kcam::Gif89a cam {&control};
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
    // Each pass lets events run for a second and demands growth within it, so a file that stalls
    // halfway fails even if the total frame count would be near enough.
    for (int i = 0; i < 3; ++i) {
        kestrum::testing::RunEventsFor(1000);
        EXPECT_GT(cam.AVIFileBytes(), previous);
        previous = cam.AVIFileBytes();
    }
    cam.CaptureVideoStop();
    EXPECT_FALSE(cam.IsRecording());
    EXPECT_EQ(cam.PlayState(), 1);
    EXPECT_FALSE(received(WM_USER));  // no trouble

    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_EQ(probe.codec, "mjpeg");
    EXPECT_EQ(probe.width, 640);
    EXPECT_EQ(probe.height, 480);
    EXPECT_NEAR(probe.frames, 60, 8);  // three seconds at the simulator's 20 frames a second
}

// A server that goes offline during a recording: the recording waits and
// goes on in the same file when the frames come back.
TEST_F(ControlRecording, RecordingGoesOnInTheSameFileWhenTheServerReturns)
{
    const fs::path file = path("20261214090503.avi");
    cam.AVIFileName(file.string());
    cam.CaptureVideoStart();
    kestrum::testing::RunEventsFor(1000);
    camsim.Command(0, "offline");
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return control.NoSignal(); }, 4000));
    // Taken once the signal is reported lost, since frames may still be written until then. From
    // here the size must stand still while the play state remains 2.
    const std::int32_t during = cam.AVIFileBytes();
    EXPECT_EQ(cam.PlayState(), 2);
    EXPECT_EQ(cam.DataRate(), 0.0);
    kestrum::testing::RunEventsFor(500);
    EXPECT_EQ(cam.AVIFileBytes(), during);

    camsim.Command(0, "online");
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return !control.NoSignal(); }, 6000));
    kestrum::testing::RunEventsFor(1000);
    EXPECT_GT(cam.AVIFileBytes(), during);
    EXPECT_EQ(cam.AVIFileName(), file.string());
    cam.CaptureVideoStop();
    EXPECT_FALSE(received(WM_USER));  // no trouble

    const ProbeResult probe = Probe(file);
    EXPECT_EQ(probe.complaints, "");
    EXPECT_GT(probe.frames, 30);  // about a second at 20 frames a second before, one after
}

TEST_F(ControlRecording, FileThatCannotBeCreatedPostsCodeThree)
{
    cam.AVIFileName(path("missing/folder/x.avi").string());
    cam.CaptureVideoStart();
    ASSERT_TRUE(kestrum::testing::WaitFor([this] { return received(WM_USER); }, 2000));
    // The wait has succeeded, so the list is not empty. Code 3 is the trouble reported for a file
    // that cannot be set up.
    EXPECT_EQ(messages.front().lParam, 3);
    EXPECT_FALSE(cam.IsRecording());
}

TEST_F(ControlRecording, MotionOnTheSimulatorGivesTheNoticeAndTheAlertPicture)
{
    const fs::path alert = path("Email 5.jpg");
    cam.EMailImageFile(alert.string());
    cam.MotionLevel(16);
    // 2 | 8 gives 10: either bit brings the motion message, and 8 adds the alert picture.
    cam.MotionActions(2 | 8);
    kestrum::testing::RunEventsFor(500);
    EXPECT_FALSE(received(WM_USER + 1));  // a still picture
    camsim.Command(0, "motion?on=1");
    // Waits for the picture message, the later of the two. The motion message and the file are
    // then checked without a wait, so both have to be there by this point.
    ASSERT_TRUE(kestrum::testing::WaitFor([this] { return received(WM_USER + 3); }, 5000));
    EXPECT_TRUE(received(WM_USER + 1));
    EXPECT_TRUE(fs::exists(alert));
    JpegCodec codec;
    int width = 0;
    int height = 0;
    QFile picture(QString::fromStdString(alert.string()));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray bytes = picture.readAll();
    EXPECT_TRUE(codec.readSize({reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                   static_cast<std::size_t>(bytes.size())},
        width, height));
    EXPECT_EQ(width, 640);
    camsim.Command(0, "motion?on=0");
}

TEST_F(ControlRecording, CaptureFrameWritesThePictureThenPosts)
{
    const fs::path file = path("capture.tmp");
    cam.CaptureFrame(file.string());
    ASSERT_TRUE(kestrum::testing::WaitFor([this] { return received(WM_USER + 2); }, 3000));
    // No wait here: the file has to exist by the time its message arrives.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_GT(fs::file_size(file), 1000u);
}

TEST_F(ControlRecording, TriggerOutputsShowOnTheSimulator)
{
    cam.Trigger1Output(1);
    // Read straight after the call, so the output has to have reached the simulator when
    // Trigger1Output returns.
    EXPECT_EQ(camsim.State(0)["trigger1"].toInt(), 1);
    EXPECT_EQ(cam.Trigger1Output(), 1);
    cam.Trigger1Output(0);
    EXPECT_EQ(camsim.State(0)["trigger1"].toInt(), 0);
}

TEST_F(ControlRecording, FirmwareUploadReachesTheSimulator)
{
    cam.Stop();
    ASSERT_EQ(cam.StartFirmwareUpdate(), -1);
    QFile image(QString::fromStdString(path("temp.bin").string()));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    // This line carries the version the simulator reports at the end. With it the image has 12 +
    // 3000 = 3012 bytes, which at TFTP's standard 512-byte block makes five full blocks and a
    // short last one of 452, the block that ends a transfer.
    image.write("KCAMFW 5.01\n");
    image.write(QByteArray(3000, 'x'));
    image.close();

    kestrum::tftp::TFTP tftp;
    bool ended = false;
    bool failed = false;
    QObject::connect(&tftp, &kestrum::tftp::TFTP::EndTransfer, [&] { ended = true; });
    QObject::connect(
        &tftp, &kestrum::tftp::TFTP::Error, [&](int, const QString&) { failed = true; });
    tftp.setTFTPServer(camsim.Camera(0).Address());
    tftp.setTFTPPort(control.FirmwareTftpPort());
    tftp.setLocalFile(path("temp.bin").string());
    // Set last: no later call starts the transfer, so the server, port and file have to be in
    // place already.
    tftp.setAction(kestrum::tftp::TFTP::tftpPutFile);
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return ended || failed; }, 10000));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(kestrum::testing::WaitFor(
        [&] { return camsim.State(0)["fw"].toString() == "5.01"; }, 5000));
}

}  // namespace
