// The simulator's own behaviour that tests and the demo rely on: restarts,
// factory reset, firmware upload over TFTP, motion and address changes.

#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/MjpegReceiver.h"
#include "tests/platform/camera/CamsimProcess.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>

namespace {

using camtest::CamsimProcess;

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
    CURL* curl = curl_easy_init();
    struct Reader {
        const std::string* data;
        std::size_t at = 0;
    } reader {&data};
    const std::string url = "tftp://127.0.0.1:" + std::to_string(port) + "/firmware.bin";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 10000L);
    curl_easy_setopt(
        curl, CURLOPT_READFUNCTION, +[](char* buf, size_t size, size_t n, void* user) -> size_t {
            auto* r = static_cast<Reader*>(user);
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
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(c.Probe());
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
    int restarts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = Admin(sim.Camera(0));
        int port = 0;
        ASSERT_TRUE(client.Command("firmware", &port));
        ASSERT_GT(port, 0);
        EXPECT_TRUE(sim.State(0)["firmwareMode"].toBool());
        ASSERT_TRUE(TftpUpload(port, c.image));
        if (c.version != "4.02") {
            ASSERT_TRUE(sim.WaitRestarts(0, ++restarts));
        }
        EXPECT_FALSE(sim.State(0)["firmwareMode"].toBool());
        ASSERT_TRUE(client.Probe());
        EXPECT_EQ(client.Probed()->fw, c.version);
    }
}

TEST(Camsim, MotionAndAddressFromTheControlInterface)
{
    CamsimProcess sim(1);
    std::atomic<int> still {0}, moving {0};
    {
        kcam::MjpegReceiver rx(
            {sim.Camera(0).ip, sim.Camera(0).imagePort, "", "Admin",
                kcam::DigestHa1("Admin", "secret")},
            [&](std::span<const std::uint8_t>, kcam::MjpegReceiver::Clock::time_point,
                bool motion) { ++(motion ? moving : still); },
            nullptr);
        ASSERT_TRUE(rx.WaitFirstFrame(std::chrono::seconds(3)));
        sim.Command(0, "motion?on=1");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (moving < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

}  // namespace
