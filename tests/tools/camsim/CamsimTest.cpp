// The simulator's own behaviour that tests and the demo rely on: restarts,
// factory reset, firmware upload over TFTP, motion and address changes.

#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/JpegDecoder.h"
#include "platform/camera/MjpegReceiver.h"
#include "platform/camera/recording/MotionDetector.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/Wait.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <chrono>
#include <mutex>

namespace {

using camtest::CamsimProcess;

// The default password belongs to the same Admin login that the image receivers below use.
kcam::CameraClient Admin(const camtest::CamsimCamera& cam, const std::string& password = "secret")
{
    kcam::CameraClient c;
    c.SetServerAddress(cam.Address());
    c.SetUserName("Admin");
    c.SetPlainPassword(password);
    return c;
}

// Sends data to a TFTP write receiver; true when the transfer completed.
bool TftpUpload(int port, const std::string& data)
{
    // A true result says only that the bytes arrived; whether the camera accepts them as firmware
    // shows later, in its version.
    CURL* curl = curl_easy_init();
    struct Reader {
        const std::string* data;
        std::size_t at = 0;
    } reader {&data};
    const std::string url = "tftp://127.0.0.1:" + std::to_string(port) + "/firmware.bin";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // The option reads a curl_off_t from a variable argument list, where nothing converts the
    // type, hence the cast.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    // The plus turns the lambda into a plain function pointer, which is what curl expects here. It
    // therefore cannot capture anything, and its state comes in through CURLOPT_READDATA.
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION, +[](char* buf, size_t size, size_t n, void* user) -> size_t {
            auto* r = static_cast<Reader*>(user);
            // Never copies more than is left. If curl asks for 512 bytes at a time, 2000 bytes go
            // out as 512, 512, 512 and 464; a further call returns 0, which means the end of the
            // data.
            const size_t len = std::min(size * n, r->data->size() - r->at);
            std::memcpy(buf, r->data->data() + r->at, len);
            r->at += len;
            return len;
        });
    curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

TEST(Camsim, RebootMakesTheServerGoneForItsRestartTime)
{
    CamsimProcess sim(1, {"--restart-ms", "1500"});
    auto c = Admin(sim.Camera(0));
    ASSERT_TRUE(c.Command("reboot"));
    // This must come before the wait for the restart, because afterwards the server answers again.
    // One failed probe is enough to end the polling.
    EXPECT_TRUE(kestrum::testing::WaitFor([&] { return !c.Probe(); }, 1500));
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    EXPECT_TRUE(c.Probe());
    EXPECT_TRUE(c.GetConfig());
}

TEST(Camsim, FactoryResetOpensTheServer)
{
    CamsimProcess sim(1);
    auto c = Admin(sim.Camera(0));
    ASSERT_TRUE(c.Command("factoryreset"));
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    // This client has no user name or password, so the access level and the readable configuration
    // below show that the server no longer asks for a login.
    kcam::CameraClient anonymous;
    anonymous.SetServerAddress(sim.Camera(0).Address());
    EXPECT_EQ(anonymous.AccessLevel(), 3);
    ASSERT_TRUE(anonymous.GetConfig());
    EXPECT_EQ(anonymous.ConfigValue("SysAdminPassword")->toString(), "");
    EXPECT_EQ(anonymous.UserCount(), 0);
}

TEST(Camsim, FirmwareUploadChangesTheVersionOnlyForAGoodImage)
{
    CamsimProcess sim(1);
    struct Case {
        const char* what;
        std::string image;
        std::string version;
    } cases[] = {
        {"not an image", std::string(2000, 'z'), "4.02"},
        {"good image over several blocks", "KCAMFW 4.10\n" + std::string(1500, 'f'), "4.10"},
    };
    // WaitRestarts is given the running total, not the number per case: the refused image adds
    // none, so the good one waits for 1.
    int restarts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = Admin(sim.Camera(0));
        int port = 0;
        ASSERT_TRUE(client.Command("firmware", &port));
        ASSERT_GT(port, 0);
        EXPECT_TRUE(sim.State(0)["firmwareMode"].toBool());
        // The transfer completes for the bad image too; its refusal shows only in the unchanged
        // version below.
        ASSERT_TRUE(TftpUpload(port, c.image));
        // "4.02" is the version before any upload and so marks a refused image. A new case
        // expecting it skips the wait for a restart.
        if (c.version != "4.02") {
            ASSERT_TRUE(sim.WaitRestarts(0, ++restarts));
        }
        EXPECT_FALSE(sim.State(0)["firmwareMode"].toBool());
        ASSERT_TRUE(client.Probe());
        // The good image carries its version in its first line: "KCAMFW 4.10" has to be reported
        // as "4.10".
        EXPECT_EQ(client.Probed()->fw, c.version);
    }
}

TEST(Camsim, MotionAndAddressFromTheControlInterface)
{
    CamsimProcess sim(1);
    // Atomic because the receiver's callback counts while the test polls the values.
    std::atomic<int> still {0}, moving {0};
    {
        // The inner block ends the receiver before the counts are checked and before the camera
        // moves to another address.
        kcam::MjpegReceiver rx(
            {sim.Camera(0).ip, sim.Camera(0).imagePort, {}, 0, "Admin",
                kcam::DigestHa1("Admin", "secret")},
            [&](std::span<const std::uint8_t>, kcam::MjpegReceiver::Clock::time_point,
                bool motion) { ++(motion ? moving : still); },
            nullptr);
        // Motion is switched on only after a first frame, so that there is a frame without motion
        // to count.
        ASSERT_TRUE(rx.WaitFirstFrame(std::chrono::seconds(3)));
        sim.Command(0, "motion?on=1");
        kestrum::testing::WaitFor([&] { return moving >= 2; }, 5000);
    }
    EXPECT_GT(still.load(), 0);
    EXPECT_GE(moving.load(), 2);

    sim.Command(0, "address?ip=127.0.0.5");
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    kcam::CameraClient c;
    c.SetServerAddress("127.0.0.5:" + std::to_string(sim.Camera(0).webPort));
    ASSERT_TRUE(c.Probe());
    EXPECT_EQ(c.Probed()->ip, "127.0.0.5");
}

// The next `count` frames the server sends (fewer when it sends none for 3 s).
std::vector<std::string> NextFrames(const camtest::CamsimCamera& cam, std::size_t count)
{
    // These three are declared before the receiver and so destroyed after it: its callback uses
    // them for as long as it runs.
    std::mutex m;
    std::condition_variable arrived;
    std::vector<std::string> frames;
    kcam::MjpegReceiver rx(
        {cam.ip, cam.imagePort, {}, 0, "Admin", kcam::DigestHa1("Admin", "secret")},
        [&](std::span<const std::uint8_t> f, kcam::MjpegReceiver::Clock::time_point, bool) {
            std::lock_guard lock(m);
            // Frames beyond the count are dropped, so the size stops at count and the equality
            // awaited below stays true. The bytes are copied because the callback gets only a view
            // of them.
            if (frames.size() < count)
                frames.emplace_back(f.begin(), f.end());
            arrived.notify_all();
        },
        nullptr);
    std::unique_lock lock(m);
    // The 3 seconds are for all the frames together, not for each. The condition is checked before
    // sleeping too, so frames that came earlier are not missed.
    arrived.wait_for(lock, std::chrono::seconds(3), [&] { return frames.size() == count; });
    return frames;
}

// The mean brightness (0..255) of the next frame the server sends.
int FrameBrightness(const camtest::CamsimCamera& cam)
{
    const std::vector<std::string> frames = NextFrames(cam, 1);
    // -1 lies outside the brightness range, so a missing frame differs from a black one, which is
    // 0.
    if (frames.empty())
        return -1;
    kcam::JpegDecoder decoder;
    return camtest::MeanBrightness(decoder.Decode(
        reinterpret_cast<const unsigned char*>(frames[0].data()), frames[0].size(), 0, 0));
}

TEST(Camsim, BrightnessOfAPictureAdjustmentShowsInTheFrames)
{
    CamsimProcess sim(1);
    auto c = Admin(sim.Camera(0));
    const int normal = FrameBrightness(sim.Camera(0));
    // A picture that is nearly black already would leave no room for the darker half of the test.
    // With a normal value of 100 the limits below are 150 and 50.
    ASSERT_GT(normal, 20);
    // This call and the next differ only in the fourth value, 120 against 16, so the change in the
    // frames comes from it.
    ASSERT_TRUE(c.SetImage({-1, -1, -1, 120, -1, -1, -1}));
    EXPECT_GT(FrameBrightness(sim.Camera(0)), normal * 3 / 2);
    ASSERT_TRUE(c.SetImage({-1, -1, -1, 16, -1, -1, -1}));
    EXPECT_LT(FrameBrightness(sim.Camera(0)), normal / 2);
}

// Flat pictures unless asked for detailed ones, which weigh what a real
// camera's VGA frames do; in both the picture moves from frame to frame.
TEST(Camsim, DetailedPicturesWeighWhatACameraSends)
{
    // No arguments and "flat" share the same limits, which pins flat as the default. The ranges
    // leave a gap between 16 and 40 KiB, so neither kind can pass for the other.
    struct Case {
        QStringList args;
        std::size_t least, most;
    } cases[] = {
        {{}, 4 * 1024, 16 * 1024},
        {{"--pictures", "flat"}, 4 * 1024, 16 * 1024},
        {{"--pictures", "detailed"}, 40 * 1024, 60 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        CamsimProcess sim(1, c.args);
        const std::vector<std::string> frames = NextFrames(sim.Camera(0), 3);
        // Stops the test here when frames are missing, as the comparisons below index three of
        // them.
        ASSERT_EQ(frames.size(), 3u);
        for (const std::string& jpeg : frames) {
            EXPECT_GE(jpeg.size(), c.least);
            EXPECT_LE(jpeg.size(), c.most);
        }
        EXPECT_NE(frames[0], frames[1]);
        EXPECT_NE(frames[1], frames[2]);
    }
}

// Detailed pictures move, yet stay below the motion detector's default
// level (so below its least sensitive one too), a loop that starts again
// included; with motion switched on even the least sensitive level sees it.
TEST(Camsim, DetailedPicturesAreMotionOnlyWhenMotionIsOn)
{
    using kestrum::recording::MotionDetector;
    CamsimProcess sim(1, {"--pictures", "detailed", "--fps", "25"});
    // Each call starts with a fresh detector, so the second run is not compared with pictures of
    // the first.
    const auto mostChanged = [&] {
        kestrum::recording::JpegCodec codec;
        MotionDetector detector;
        double most = 0;
        // 18 frames at 25 per second take about 0.72 seconds, well within the 3 seconds NextFrames
        // waits.
        for (const std::string& jpeg : NextFrames(sim.Camera(0), 18)) {
            const auto grey = codec.decodeGreySmall(
                std::span(reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()),
                MotionDetector::kSampleWidth);
            EXPECT_TRUE(grey);
            // EXPECT_TRUE lets the loop go on after a failed decode, so the guard is needed.
            // ASSERT_TRUE cannot stand here, because it returns no value and this lambda has to
            // return one.
            if (grey) {
                detector.feed(*grey);
                // The detector reports only the share of its latest frame, so the peak is kept
                // here.
                most = std::max(most, detector.lastChangedShare());
            }
        }
        return most;
    };
    MotionDetector leastSensitive;
    leastSensitive.setLevel(MotionDetector::kMinLevel);
    // The still run has to come first, as motion stays on once it is switched on below.
    EXPECT_LT(mostChanged(), MotionDetector().areaThreshold());
    sim.Command(0, "motion?on=1");
    EXPECT_GE(mostChanged(), leastSensitive.areaThreshold());
}

// A command line camsim does not understand ends it at once with the usage.
TEST(Camsim, RefusesACommandLineItDoesNotUnderstand)
{
    // Each line is wrong in one way: an unknown word, a number that is none or out of range, half
    // a size, an unknown option, a stray word or a missing value. The options appended below
    // follow these, so "--fps" is followed by "--search-port" and not by the end of the line.
    const QList<QStringList> refused = {
        {"--pictures", "bright"},
        {"--cameras", "many"},
        {"--cameras", "0"},
        {"--size", "640"},
        {"--admin", "nobody"},
        {"--address", "10.0.0.1"},
        {"--colour"},
        {"stray"},
        {"--fps"},
    };
    for (const QStringList& args : refused) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QProcess camsim;
        camsim.start(qEnvironmentVariable("KESTRUM_BIN_DIR") + "/camsim",
            QStringList(args) << "--search-port"
                              << "0");
        // A camsim that accepted the line would go on serving, and this wait would fail after 10
        // seconds.
        ASSERT_TRUE(camsim.waitForFinished(10000));
        EXPECT_EQ(camsim.exitCode(), 2);
        EXPECT_TRUE(camsim.readAllStandardError().contains("camsim")) << "it says why";
    }
}

// Asked for its usage, camsim prints it and nothing else, and ends at once.
TEST(Camsim, PrintsItsUsageWhenAskedFor)
{
    for (const char* asked : {"--help", "-h"}) {
        SCOPED_TRACE(asked);
        QProcess camsim;
        camsim.start(qEnvironmentVariable("KESTRUM_BIN_DIR") + "/camsim", {asked});
        ASSERT_TRUE(camsim.waitForFinished(10000));
        // 0 sets a request for help apart from a refused command line, which ends with 2.
        EXPECT_EQ(camsim.exitCode(), 0);
        EXPECT_TRUE(camsim.readAllStandardOutput().startsWith("usage: camsim "));
        // Standard error need not be empty; it only must not hold the "camsim:" of a complaint.
        EXPECT_FALSE(camsim.readAllStandardError().contains("camsim:")) << "no complaint";
    }
}

// WlanWEPFlag bit 8 tells which key was written last: the hexadecimal one
// sets it, the text one clears it.
TEST(Camsim, WepKeyFormatFollowsTheKeyWrittenLast)
{
    // One camera serves all the cases, so the bit has to go on, off and on again, each time from
    // the state the case before left.
    CamsimProcess sim(1);
    struct Case {
        const char* key;
        const char* value;
        int bit8;
    } cases[] = {
        {"WlanWEPKeyHEX", "0123456789abcdef0123456789", 0x100},
        {"WlanWEPKey", "secretkey1234", 0},
        {"WlanWEPKeyHEX", "fedcba9876", 0x100},
    };
    int restarts = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.value);
        auto c = Admin(sim.Camera(0));
        // The configuration is loaded first, then one value is changed and the result sent back
        // with SetConfig.
        ASSERT_TRUE(c.GetConfig());
        ASSERT_TRUE(c.SetConfigValue(k.key, QString(k.value)));
        ASSERT_TRUE(c.SetConfig(1, 0));
        ASSERT_TRUE(sim.WaitRestarts(0, ++restarts));
        ASSERT_TRUE(c.GetConfig());
        // The mask keeps the bit in its place, so the result is 0x100 or 0, not 1 or 0: a flag of
        // 0x103 gives 0x100.
        EXPECT_EQ(c.ConfigValue("WlanWEPFlag")->toInt() & 0x100, k.bit8);
        EXPECT_EQ(c.ConfigValue(k.key)->toString().toStdString(), k.value);
    }
}

// A user account switches the trigger outputs only with rights bit 0.
TEST(Camsim, TriggerOutputsNeedRightsBitZero)
{
    CamsimProcess sim(1);
    struct Case {
        const char* user;
        const char* password;
        bool allowed;
    } cases[] = {{"guest", "guest", false}, {"operator", "op1", true}, {"Admin", "secret", true}};
    for (const auto& a : cases) {
        SCOPED_TRACE(a.user);
        kcam::CameraClient c;
        c.SetServerAddress(sim.Camera(0).Address());
        c.SetLogin(a.user, a.password);
        EXPECT_EQ(c.SetOutput(2, true), a.allowed);
        // Looks at the output through the control interface, so a refused command must also have
        // changed nothing.
        EXPECT_EQ(sim.State(0)["trigger2"].toInt(), a.allowed ? 1 : 0);
        // Switches the output off again as Admin; otherwise the 1 that one account set would still
        // be there for the next.
        ASSERT_TRUE(Admin(sim.Camera(0)).SetOutput(2, false));
    }
}

// With SysPortFlag bit 0 the server answers on SysWebServerPort besides its
// web port; without it SysWebServerPort is its web port.
TEST(Camsim, SecondWebPortIsServed)
{
    CamsimProcess sim(1);
    const kestrum::testing::BoundPort held;  // camsim binds it itself
    const int second = held.Port();
    auto c = Admin(sim.Camera(0));
    ASSERT_TRUE(c.GetConfig());
    // The value 1 sets bit 0 alone.
    ASSERT_TRUE(c.SetConfigValue("SysPortFlag", 1));
    ASSERT_TRUE(c.SetConfigValue("SysWebServerPort", second));
    ASSERT_TRUE(c.SetConfig(1, 0));
    // The ports are checked only after the restart that follows the new configuration.
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    EXPECT_EQ(sim.State(0)["secondWebPort"].toInt(), second);
    // Both ports have to take the same login and show the same configuration, so one camera stands
    // behind them.
    for (int port : {sim.Camera(0).webPort, second}) {
        SCOPED_TRACE(port);
        kcam::CameraClient p;
        p.SetServerAddress(sim.Camera(0).ip + ":" + std::to_string(port));
        p.SetLogin("Admin", "secret");
        EXPECT_TRUE(p.Probe());
        ASSERT_TRUE(p.GetConfig());
        EXPECT_EQ(p.ConfigValue("SysWebServerPort")->toInt(), second);
    }
}

// "curl -X POST" sends no body and no Content-Length: the control interface
// takes such a command all the same.
TEST(Camsim, ControlInterfaceTakesAPostWithoutABody)
{
    CamsimProcess sim(1);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(sim.ControlPort()));
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // Written out by hand, since an HTTP library may add a Content-Length of its own. The empty
    // line ends the request.
    const std::string request =
        "POST /cameras/0/motion?on=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    char reply[64] = {};
    // With this limit a server that waits for a body makes recv fail after 5 seconds instead of
    // blocking the test.
    timeval tv {5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    const ssize_t n = ::recv(fd, reply, sizeof reply - 1, 0);
    ::close(fd);
    // "HTTP/1.1 200" is 12 characters long, so the comparison below reads only bytes that were
    // received.
    ASSERT_GT(n, 12);
    EXPECT_EQ(std::string(reply, 12), "HTTP/1.1 200");
    // The reply alone is not enough: the command in the request line must have taken effect.
    EXPECT_TRUE(sim.State(0)["motion"].toBool());
}

}  // namespace
