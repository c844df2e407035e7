// A camera server's answers are outside input: what a broken or hostile
// server sends fails the call, never the program.

#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/camera/MjpegReceiver.h"
#include "tests/support/Camsim.h"
#include "tests/support/Wait.h"
#include "tests/platform/camera/TestApp.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A fake server on one loopback port that answers every path with `answer`,
// except /api/info, which describes a proper server unless `info` is given.
class FakeServer {
public:
    // The order matters: binding comes first because the default /api/info answer quotes the port,
    // the handlers are set next, and the thread starts listening last, so no request can meet a
    // half-built server.
    FakeServer(Handler answer, Handler info = nullptr)
    {
        port_ = server_.bind_to_any_port("127.0.0.1");
        // A plain copy for the lambda below, which then needs nothing of this object.
        const int port = port_;
        server_.Get(
            "/api/info", info ? info : [port](const httplib::Request&, httplib::Response& res) {
                res.set_content(R"({"mac":"0.1.2.3.4.5","ip":"127.0.0.1","webPort":)" +
                        std::to_string(port) + R"(,"imagePort":)" + std::to_string(port) + "}",
                    "application/json");
            });
        // httplib tries handlers in the order they were registered, so /api/info above wins over
        // this catch-all pattern.
        server_.Get(".*", answer);
        server_.Post(".*", answer);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the listening has begun would be lost, and the join would wait for ever.
        kestrum::testing::WaitFor([this] { return server_.is_running(); }, 2000);
    }
    ~FakeServer()
    {
        // Stopping makes listen_after_bind() return, which lets the join finish; a std::thread
        // still joinable when destroyed would end the program.
        server_.stop();
        thread_.join();
    }
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The handler keeps its own copy of the text, so temporaries may be passed. It sets no status, so
// httplib sends 200 and a call can fail only through the content.
Handler Body(std::string body)
{
    return [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    };
}

// The widget is declared before cam, so it exists when cam takes the raw pointer and is destroyed
// after cam.
struct Control {
    Control() : widget(Make()), cam(widget.get()) { }
    static std::unique_ptr<kcam::Gif89aControl> Make()
    {
        // Qt needs its application object before a widget can be built.
        camtest::EnsureApp();
        return std::make_unique<kcam::Gif89aControl>();
    }
    std::unique_ptr<kcam::Gif89aControl> widget;
    kcam::Gif89a cam;
};

class HostileServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The timeouts are static and shared by all clients in the program, so they are saved here
        // and put back in TearDown() for the tests that follow.
        saved_ = kcam::CameraClient::GetTimeouts();
        kcam::CameraClient::SetTimeouts({300, 800});
    }
    void TearDown() override { kcam::CameraClient::SetTimeouts(saved_); }
    kcam::Timeouts saved_;
};

// The bad text is the /api/info answer itself; other paths return an empty object. A failed probe
// gives 0 and must leave no MAC address behind, not even from a body whose MAC part was well
// formed, as in the port case.
TEST_F(HostileServer, BadServerInformationFailsTheProbe)
{
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"oversized", std::string(kcam::kMaxAnswerBytes + 10, 'a')},
        {"no JSON", "<html>camera</html>"},
        {"a JSON array", "[1,2,3]"},
        {"truncated", R"({"mac":"0.1.2.3.4.5","ip":)"},
        {"bad MAC", R"({"mac":"0.1.2.3.4.500","webPort":80})"},
        {"MAC with letters", R"({"mac":"a.b.c.d.e.f"})"},
        {"port out of range", R"({"mac":"0.1.2.3.4.5","webPort":99999})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer fake(Body("{}"), Body(c.body));
        Control ctl;
        ctl.cam.ServerAddress(fake.Address());
        EXPECT_EQ(ctl.cam.ProbeServer(), 0);
        ctl.cam.InfoIndex(-1);
        EXPECT_EQ(ctl.cam.InfoMACAddress(), "");
    }
}

// Recording folders are named after the server: names that differ only past
// the 256th character must reach the program apart, and an endless name stops
// at the length a configuration text may have.
TEST_F(HostileServer, ALongServerNameIsReadWholeUpToAConfigurationTextsLength)
{
    const std::string common(256, 'n');
    // Counting the cases: 256 common characters, 43 fillers and the "2" make 300. The whole name
    // of 1023 letters and one é is 1024 characters but 1025 bytes in UTF-8, so the limit counts
    // characters, and a byte limit would cut the é apart.
    struct Case {
        const char* what;
        std::string name;
        std::string read;
    } cases[] = {
        {"differs at 257", common + "1", common + "1"},
        {"differs at 300", common + std::string(43, 'x') + "2",
            common + std::string(43, 'x') + "2"},
        {"whole at 1024 characters", std::string(1023, 'a') + "\u00e9",
            std::string(1023, 'a') + "\xc3\xa9"},
        {"cut after 1024 characters", std::string(1024, 'b') + "tail", std::string(1024, 'b')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer fake(Body("{}"),
            Body(R"({"mac":"0.1.2.3.4.5","ip":"127.0.0.1","name":")" + c.name + R"("})"));
        Control ctl;
        ctl.cam.ServerAddress(fake.Address());
        // A successful probe returns -1. Without one there is no name to compare, so the test ends
        // here.
        ASSERT_EQ(ctl.cam.ProbeServer(), -1);
        ctl.cam.InfoIndex(-1);
        EXPECT_EQ(ctl.cam.InfoServerName(), c.read);
    }
}

// Most bodies are valid JSON with a single wrong shape, so it is the checking of values that is
// tested as well as the parsing. /api/info stays proper here.
TEST_F(HostileServer, BadConfigurationFailsGetConfigAndKeepsNothing)
{
    struct Case {
        const char* what;
        std::string body;
    } cases[] = {
        {"object value", R"({"keys":{"SysName":{"a":1}},"triggers":[]})"},
        {"fraction", R"({"keys":{"WlanChannel":6.5},"triggers":[]})"},
        {"three triggers", R"({"keys":{},"triggers":[{},{},{}]})"},
        {"trigger not an object", R"({"keys":{},"triggers":[5]})"},
        {"output times not two", R"({"keys":{},"triggers":[{"TriggerOutputTime":[1,2,3]}]})"},
        {"huge text", R"({"keys":{"SysName":")" + std::string(5000, 'x') + R"("}})"},
        {"oversized", std::string(kcam::kMaxAnswerBytes * 2, ' ')},
        {"no JSON", "\x01\x02\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeServer fake(Body(c.body));
        Control ctl;
        ctl.cam.ServerAddress(fake.Address());
        EXPECT_EQ(ctl.cam.GetConfig(), 0);
        EXPECT_NE(ctl.cam.ConnectStatus(), 0);
        EXPECT_EQ(ctl.cam.GetConfigString("SysName"), "");  // nothing of it was kept
    }
}

TEST_F(HostileServer, BadClockUsersAndChallengesFailTheirCalls)
{
    {
        FakeServer fake(
            Body(R"({"second":"abc","minute":1,"hour":1,"day":1,"month":1,"weekday":1,"year":1})"));
        Control ctl;
        ctl.cam.ServerAddress(fake.Address());
        // Known values beforehand, so that a failed call which still wrote to its arguments would
        // show.
        std::int16_t f[7] = {1, 2, 3, 4, 5, 6, 7};
        EXPECT_EQ(ctl.cam.GetDateTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]), 0);
        EXPECT_EQ(f[0], 1);  // left as it was
    }
    {
        // A well-formed list of 1000 users: it does not fail the call, but the count stops at
        // kMaxUsers.
        std::string many = R"({"users":[)";
        for (int i = 0; i < 1000; ++i)
            many += std::string(i ? "," : "") + R"({"name":"u","rights":1})";
        many += "]}";
        FakeServer fake(Body(many));
        Control ctl;
        ctl.cam.ServerAddress(fake.Address());
        EXPECT_EQ(ctl.cam.UserCount(), kcam::kMaxUsers);
    }
    {
        // A server that challenges for ever with garbage: one retry, then the call fails.
        FakeServer fake([](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            // The nonce's quote is never closed and no realm is given, so the header breaks off
            // inside a value.
            res.set_header("WWW-Authenticate", "Digest nonce=\"" + std::string(300, 'n'));
        });
        Control ctl;
        ctl.cam.ServerAddress(fake.Address());
        // With a name and password set, the client has something to answer the challenge with.
        ctl.cam.LoginUserName("Admin");
        ctl.cam.LoginPlainPassword("secret");
        EXPECT_EQ(ctl.cam.GetConfig(), 0);
        EXPECT_EQ(ctl.cam.AccessLevel(), 2);
    }
}

TEST_F(HostileServer, AddressTextCannotChangeTheRequest)
{
    FakeServer fake(Body("{}"));
    const std::string port = fake.Address().substr(fake.Address().find(':'));
    for (const std::string& address :
        {"127.0.0.1/evil?x=" + port, "user@127.0.0.1" + port, "127.0.0.1 " + port,
            "127.0.0.1#" + port, "127.0.0.1" + port + "/x", std::string("127.0.0.1:80:81")}) {
        SCOPED_TRACE(address);
        Control ctl;
        ctl.cam.ServerAddress(address);
        EXPECT_EQ(ctl.cam.ProbeServer(), 0);
    }
}

TEST_F(HostileServer, SilentServerFailsWithinTheTimeout)
{
    // Listens and accepts but never answers.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname() below writes the
    // chosen port back into sa.
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    // The system completes connections into this backlog without accept() being called, so the
    // client connects and then waits for an answer that never comes.
    ASSERT_EQ(::listen(fd, 8), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    Control ctl;
    ctl.cam.ServerAddress("127.0.0.1:" + std::to_string(ntohs(sa.sin_port)));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(ctl.cam.ProbeServer(), 0);
    EXPECT_EQ(ctl.cam.GetConfig(), 0);
    // The bound covers both calls together, under the short timeouts set in SetUp().
    EXPECT_LT(t.elapsed(), 3000);
    ::close(fd);
}

TEST_F(HostileServer, AStreamRefusedWithANewNonceEveryTimeIsTriedAgainOnlyAfterAPause)
{
    // No Control is built in this test, so the application must be made here.
    camtest::EnsureApp();
    // Atomic because the server's threads count while the test thread polls; declared before the
    // fake so that it outlives the handler.
    std::atomic<int> requests {0};
    FakeServer fake([&requests](const httplib::Request&, httplib::Response& res) {
        const int n = ++requests;
        res.status = 401;
        res.set_header("WWW-Authenticate",
            "Digest realm=\"KestrumCam\", qop=\"auth\", algorithm=SHA-256, nonce=\"n" +
                std::to_string(n) + "\"");
    });
    const std::string address = fake.Address();
    kcam::StreamTarget target;
    target.host = "127.0.0.1";
    target.port = std::stoi(address.substr(address.find(':') + 1));
    target.user = "admin";
    // As long as a SHA-256 digest in hex. Its value does not matter, since the server refuses
    // whatever it is sent.
    target.ha1 = std::string(64, 'a');
    QElapsedTimer t;
    t.start();
    // Nothing more is called to start it: the requests counted below follow from construction
    // alone.
    kcam::MjpegReceiver receiver(target, nullptr, nullptr);
    // The challenge is answered at once; each refusal after it waits a pause.
    kestrum::testing::WaitFor([&requests] { return requests >= 4; }, 10000);
    // Read before Stop(), so that the time stopping takes is not counted.
    const qint64 elapsed = t.elapsed();
    receiver.Stop();
    EXPECT_GE(requests.load(), 4);
    // Of four requests the second follows the first at once, and the third and fourth each wait a
    // pause, so two pauses must add up to at least 1900 ms.
    EXPECT_GE(elapsed, 1900);
}

TEST_F(HostileServer, BadStreamsShowNothing)
{
    struct Case {
        const char* what;
        std::string part;
    } cases[] = {
        {"oversized part", "--kcamframe\r\nContent-Length: 999999999\r\n\r\n"},
        {"no length", "--kcamframe\r\nContent-Type: image/jpeg\r\n\r\nabc\r\n"},
        {"wrong boundary", "--other\r\nContent-Length: 3\r\n\r\nabc\r\n"},
        {"endless header", "--kcamframe\r\n" + std::string(10000, 'h')},
        {"not a JPEG", "--kcamframe\r\nContent-Length: 4\r\n\r\nabcd\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string part = c.part;
        FakeServer fake([part](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("multipart/x-mixed-replace; boundary=kcamframe",
                [part](std::size_t, httplib::DataSink& sink) {
                    // The provider is called again and again, so the bad part repeats for as long
                    // as the client reads; the sleep keeps it from flooding the connection. It
                    // runs after the handler has returned, hence its own copy of part.
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    // False once the client is gone, which ends the stream.
                    return sink.write(part.data(), part.size());
                });
        });
        Control ctl;
        ctl.widget->resize(64, 48);
        ctl.cam.ServerAddress(fake.Address());
        ctl.cam.Play();
        // Runs the event loop long enough for several parts to arrive, so a picture wrongly
        // accepted would have time to be shown and counted.
        kestrum::testing::RunEventsFor(300);
        EXPECT_EQ(ctl.widget->PicturesShown(), 0);
        ctl.cam.Stop();
    }
}

}  // namespace
