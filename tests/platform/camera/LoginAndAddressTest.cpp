// The control's login as the program's dialogs use it (a changed password or
// administrator name, the administrator-password check) and servers reached
// by a bare address, against camsim.

#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/network/NetworkSettings.h"
#include "tests/support/Camsim.h"
#include "tests/platform/camera/TestApp.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>

using camtest::CamsimProcess;
using kcam::DigestHa1;

namespace {

struct Control {
    Control() : widget(MakeWidget()), cam(widget.get()) { }
    static std::unique_ptr<kcam::Gif89aControl> MakeWidget()
    {
        camtest::EnsureApp();
        return std::make_unique<kcam::Gif89aControl>();
    }
    std::unique_ptr<kcam::Gif89aControl> widget;
    kcam::Gif89a cam;
};

// GET of a web-port path with a digest login, as any client would send it.
httplib::Result GetWithLogin(const camtest::CamsimCamera& cam, const std::string& path,
    const std::string& user, const std::string& password)
{
    httplib::Client c(cam.ip, cam.webPort);
    auto first = c.Get(path);
    if (!first || first->status != 401)
        return first;
    auto params = kcam::ParseDigestHeader(first->get_header_value("WWW-Authenticate"));
    const std::string nonce = params ? (*params)["nonce"] : std::string();
    const std::string response =
        kcam::DigestResponse(DigestHa1(user, password), "GET", path, nonce, "00000001", "c0ffee");
    return c.Get(path,
        {{"Authorization",
            "Digest username=" + kcam::QuoteParam(user) + ", realm=" +
                kcam::QuoteParam(kcam::kRealm) + ", nonce=" + kcam::QuoteParam(nonce) + ", uri=" +
                kcam::QuoteParam(path) + ", qop=auth, nc=00000001, cnonce=\"c0ffee\", response=" +
                kcam::QuoteParam(response) + ", algorithm=SHA-256"}});
}

// Whichever of the plain password and the stored form was given last is in
// force; a plain one takes the user name current when it is used, and an
// empty stored form leaves it in force.
TEST(Gif89aLogin, PlainAndStoredPasswordWithoutAServer)
{
    Control c;
    c.cam.LoginPlainPassword("pw");
    c.cam.LoginUserName("first");
    c.cam.LoginUserName("second");
    EXPECT_EQ(c.cam.LoginStoredPassword(), DigestHa1("second", "pw"));
    c.cam.LoginStoredPassword("");
    EXPECT_EQ(c.cam.LoginStoredPassword(), DigestHa1("second", "pw"));
    c.cam.LoginStoredPassword("0123abcd");
    EXPECT_EQ(c.cam.LoginStoredPassword(), "0123abcd");
    c.cam.LoginUserName("third");
    EXPECT_EQ(c.cam.LoginStoredPassword(), "0123abcd");
    c.cam.LoginPlainPassword("");
    EXPECT_EQ(c.cam.LoginStoredPassword(), DigestHa1("third", ""));
    c.cam.LoginStoredPassword("");
    EXPECT_EQ(c.cam.LoginStoredPassword(), DigestHa1("third", ""));
}

// The property dialog's login refresh: after the administrator's name or
// password changed on the server, the preview control is given the new
// name or password, then an empty stored form, and after CheckConnection the
// stored form read back logs in, whatever the order of the changes.
TEST(Gif89aLogin, RefreshAfterTheAdministratorChanged)
{
    struct Case {
        const char* what;
        const char* newUser;      // nullptr: unchanged
        const char* newPassword;  // nullptr: unchanged
    };
    const Case cases[] = {
        {"password", nullptr, "fresh1"},
        {"name", "Chief", nullptr},
        {"both", "Boss", "fresh2"},
    };
    CamsimProcess sim(1);
    const std::string address = sim.Camera(0).Address();
    std::string user = "Admin", password = "secret";
    int restarts = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog's preview control, filled from the live control.
        Control preview;
        preview.cam.ServerAddress(address);
        preview.cam.LoginUserName(user);
        preview.cam.LoginPlainPassword(password);
        ASSERT_EQ(preview.cam.GetConfig(), -1);
        preview.cam.Play();
        EXPECT_GT(preview.cam.DataRate(), 0.0);
        preview.cam.Stop();

        // The change goes to the server (the live control's full write).
        Control live;
        live.cam.ServerAddress(address);
        live.cam.LoginUserName(user);
        live.cam.LoginPlainPassword(password);
        ASSERT_EQ(live.cam.GetConfig(), -1);
        if (c.newUser)
            live.cam.SetConfigValue("SysAdminID", kcom::Variant(c.newUser));
        if (c.newPassword)
            live.cam.SetConfigValue("SysAdminPassword", kcom::Variant(c.newPassword));
        std::int32_t mode = 1, mask = 0;
        live.cam.SetConfig(mode, mask);
        ASSERT_TRUE(sim.WaitRestarts(0, ++restarts));

        if (c.newUser) {
            preview.cam.LoginUserName(c.newUser);
            preview.cam.LoginStoredPassword("");
        }
        if (c.newPassword) {
            preview.cam.LoginPlainPassword(c.newPassword);
            preview.cam.LoginStoredPassword("");
        }
        EXPECT_EQ(preview.cam.CheckConnection(), -1);
        const std::string stored = preview.cam.LoginStoredPassword();
        user = c.newUser ? c.newUser : user;
        password = c.newPassword ? c.newPassword : password;
        EXPECT_EQ(stored, DigestHa1(user, password));

        // The record's new stored form connects the camera again.
        Control again;
        again.widget->resize(160, 120);
        again.cam.ServerAddress(address);
        again.cam.LoginUserName(user);
        again.cam.LoginStoredPassword(stored);
        EXPECT_EQ(again.cam.AccessLevel(), 3);
        again.cam.Play();
        EXPECT_GT(again.cam.DataRate(), 0.0);
    }
}

// A user account reads the configuration with every password withheld and
// the administrator's name in it; taking the administrator's account from it,
// as the program does after it connects a camera, keeps the login that works.
TEST(Gif89aLogin, UserAccountReadsTheConfigurationWithoutPasswords)
{
    CamsimProcess sim(1);
    // What the server sends, read on the wire.
    auto raw = GetWithLogin(sim.Camera(0), "/api/config", "guest", "guest");
    ASSERT_TRUE(raw);
    ASSERT_EQ(raw->status, 200);
    EXPECT_EQ(raw->body.find("secret"), std::string::npos);
    EXPECT_NE(raw->body.find("\"SysAdminID\":\"Admin\""), std::string::npos);
    auto adminRaw = GetWithLogin(sim.Camera(0), "/api/config", "Admin", "secret");
    ASSERT_TRUE(adminRaw);
    EXPECT_NE(adminRaw->body.find("\"SysAdminPassword\":\"secret\""), std::string::npos);

    Control live;
    live.widget->resize(160, 120);
    live.cam.ServerAddress(sim.Camera(0).Address());
    live.cam.LoginUserName("guest");
    live.cam.LoginStoredPassword(DigestHa1("guest", "guest"));
    EXPECT_EQ(live.cam.AccessLevel(), 2);
    ASSERT_EQ(live.cam.GetConfig(), -1);
    EXPECT_EQ(live.cam.ConnectStatus(), 0);
    EXPECT_EQ(live.cam.GetConfigString("SysAdminID"), "Admin");
    EXPECT_EQ(live.cam.GetConfigString("SysLocation"), "Room 1");
    for (const char* key : {"SysAdminPassword", "SysPPPoEPassword", "WlanWEPKey", "WlanWEPKeyHEX"})
        EXPECT_EQ(live.cam.GetConfigString(key), "") << key;

    live.cam.LoginUserName(live.cam.GetConfigString("SysAdminID"));
    live.cam.LoginPlainPassword(live.cam.GetConfigString("SysAdminPassword"));
    EXPECT_EQ(live.cam.LoginStoredPassword(), DigestHa1("guest", "guest"));
    live.cam.Play();
    EXPECT_GT(live.cam.DataRate(), 0.0);
    // Writing stays the administrator's.
    live.cam.SetConfigValue("ImageBrightness", kcom::Variant(std::int32_t {99}));
    std::int32_t mode = 2, mask = 1;
    live.cam.SetConfig(mode, mask);
    Control admin;
    admin.cam.ServerAddress(sim.Camera(0).Address());
    admin.cam.LoginUserName("Admin");
    admin.cam.LoginPlainPassword("secret");
    ASSERT_EQ(admin.cam.GetConfig(), -1);
    EXPECT_EQ(admin.cam.GetConfigInt("ImageBrightness"), 64);
}

// The administrator-password prompt asks the server: it accepts or refuses
// a login, and the asking control keeps its own login and state.
TEST(Gif89aLogin, VerifyLoginAsksTheServer)
{
    CamsimProcess sim(1);
    Control user;
    user.cam.ServerAddress(sim.Camera(0).Address());
    user.cam.LoginUserName("operator");
    user.cam.LoginPlainPassword("op1");
    ASSERT_EQ(user.cam.GetConfig(), -1);
    const std::string admin = user.cam.GetConfigString("SysAdminID");
    struct Case {
        std::string user, password;
        int level;
    };
    const Case cases[] = {
        {admin, "secret", 3},
        {admin, "Secret", 0},
        {admin, "", 0},
        {"guest", "guest", 2},
        {"nobody", "secret", 0},
        {"", "secret", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + "/" + c.password);
        EXPECT_EQ(user.cam.VerifyLogin(c.user, c.password), c.level);
        EXPECT_EQ(user.cam.ConnectStatus(), 0);
        EXPECT_EQ(user.cam.LoginStoredPassword(), DigestHa1("operator", "op1"));
    }
    EXPECT_EQ(user.cam.AccessLevel(), 2);
    sim.Command(0, "offline");
    EXPECT_EQ(user.cam.VerifyLogin(admin, "secret"), 0);
}

// Every server at its own loopback address on one port pair, that pair the
// control's default: a server found by a search is reached by the bare
// address the search reports.
TEST(Gif89aBareAddress, SearchResultReachedByItsBareAddress)
{
    CamsimProcess sim(3, {"--address", "127.0.2.1", "--shared-ports"});
    sim.UseSharedPortsAsDefault();
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(sim.Camera(i).webPort, sim.Camera(0).webPort);
        EXPECT_EQ(sim.Camera(i).imagePort, sim.Camera(0).imagePort);
    }
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    Control search;
    search.cam.SearchServers();
    ASSERT_EQ(search.cam.InfoCount(), 3);
    search.cam.InfoIndex(2);
    const std::string ip = search.cam.InfoIPAddress();
    const std::string mac = search.cam.InfoMACAddress();
    EXPECT_EQ(ip.find(':'), std::string::npos);

    Control add;
    add.widget->resize(160, 120);
    add.cam.ServerAddress(ip);
    ASSERT_EQ(add.cam.ProbeServer(), -1);
    add.cam.InfoIndex(-1);
    EXPECT_EQ(add.cam.InfoMACAddress(), mac);
    add.cam.LoginUserName("Admin");
    add.cam.LoginPlainPassword("secret");
    ASSERT_EQ(add.cam.GetConfig(), -1);
    EXPECT_EQ(add.cam.GetConfigString("SysIPAddress"), ip);
    add.cam.Play();
    EXPECT_GT(add.cam.DataRate(), 0.0);

    // Another server is not reached at an address nobody has.
    Control none;
    none.cam.ServerAddress("127.0.2.99");
    EXPECT_EQ(none.cam.ProbeServer(), 0);
}

// A factory reset moves the server to the factory address that camsim was
// given, and the program finds it there by the address of kestrum.ini.
TEST(Gif89aBareAddress, FactoryResetMovesTheServerToTheFactoryAddress)
{
    CamsimProcess sim(
        2, {"--address", "127.0.3.1", "--shared-ports", "--factory-address", "127.0.3.20"});
    sim.UseSharedPortsAsDefault();
    knet::NetworkSettings s = knet::Settings();
    s.factoryAddress = "127.0.3.20";
    knet::SetSettings(s);

    Control live;
    live.cam.ServerAddress(sim.Camera(1).ip);
    live.cam.LoginUserName("Admin");
    live.cam.LoginPlainPassword("secret");
    ASSERT_EQ(live.cam.GetConfig(), -1);
    live.cam.FactoryReset();
    ASSERT_TRUE(sim.WaitRestarts(1, 1));
    EXPECT_EQ(sim.State(1)["ip"].toString().toStdString(), "127.0.3.20");

    Control factory;
    factory.cam.ServerAddress(knet::Settings().factoryAddress);
    ASSERT_EQ(factory.cam.ProbeServer(), -1);
    factory.cam.InfoIndex(-1);
    EXPECT_EQ(factory.cam.InfoMACAddress(), sim.Camera(1).mac);
    EXPECT_EQ(factory.cam.AccessLevel(), 3);  // open, as after any factory reset
    ASSERT_EQ(factory.cam.GetConfig(), -1);
    EXPECT_EQ(factory.cam.GetConfigString("SysIPAddress"), "127.0.3.20");

    Control old;
    old.cam.ServerAddress(sim.Camera(1).ip);
    EXPECT_EQ(old.cam.ProbeServer(), 0);
}

}  // namespace
