// The camera control driven through its typed wrapper against camsim.

#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/support/Wait.h"
#include "tests/platform/camera/TestApp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

using camtest::CamsimProcess;
using kcam::Gif89a;
using kcam::Gif89aControl;

namespace {

// The order of the members matters: cam is built from the widget's pointer, so widget has to be
// declared first. On destruction cam lets go of the control before the widget is deleted.
struct Control {
    Control() : widget(MakeWidget()), cam(widget.get()) { }
    static std::unique_ptr<Gif89aControl> MakeWidget()
    {
        // A Qt widget needs an application object. Making the widget in a function lets that
        // happen before the constructor runs, even within the initializer list.
        camtest::EnsureApp();
        return std::make_unique<Gif89aControl>();
    }
    // Addressed and logged in the way the program connects a camera.
    void Connect(const std::string& address, const std::string& user = "Admin",
        const std::string& password = "secret")
    {
        // A successful connection sets the status to 0, so with 99 put in beforehand a later 0
        // cannot be left over from an earlier connection.
        cam.ConnectStatus(99);
        cam.ServerAddress(address);
        cam.LoginUserName(user);
        cam.LoginPlainPassword(password);
    }
    std::unique_ptr<Gif89aControl> widget;
    Gif89a cam;
};

// Every member answers Invoke at its dispatch identifier in each of its
// kinds, and refuses the kinds it does not have. (A read may come as a
// method call, as Basic makes it.)
TEST(Gif89aDispatch, EveryMemberAnswersInItsKinds)
{
    camtest::EnsureApp();
    // The search target is shared by all controls and stays set after this test, so a test that
    // searches sets its own target first.
    kcam::CameraClient::SetSearchTarget("no address", 0);  // the search fails at once
    Gif89aControl control;
    for (const auto& m : kcam::Gif89aMembers()) {
        SCOPED_TRACE(m.name);
        for (WORD flags : {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT}) {
            // Reads and method calls stand in for each other in both directions: a KindM member
            // also answers a property get. A put is strict and needs KindP.
            const bool has =
                (flags == DISPATCH_METHOD && (m.kinds & (kcam::KindM | kcam::KindG))) ||
                (flags == DISPATCH_PROPERTYGET && (m.kinds & (kcam::KindG | kcam::KindM))) ||
                (flags == DISPATCH_PROPERTYPUT && (m.kinds & kcam::KindP));
            kcom::Variant value(std::int32_t {0});
            // By the rules of IDispatch a property put passes its new value as one argument named
            // DISPID_PROPERTYPUT, hence a count of 1 for both arguments and names. The other two
            // kinds pass none.
            DISPID named = DISPID_PROPERTYPUT;
            const bool put = flags == DISPATCH_PROPERTYPUT;
            DISPPARAMS params {
                put ? value.Ptr() : nullptr, put ? &named : nullptr, put ? 1u : 0u, put ? 1u : 0u};
            kcom::Variant result;
            const HRESULT hr = control.Invoke(
                m.id, IID_NULL, 0, flags, &params, put ? nullptr : result.Put(), nullptr, nullptr);
            // Any other result counts as an answer. Methods are called without their arguments
            // here and may well fail for that reason, which still shows that the member was found.
            if (has)
                EXPECT_NE(hr, DISP_E_MEMBERNOTFOUND) << flags;
            else
                EXPECT_EQ(hr, DISP_E_MEMBERNOTFOUND) << flags;
        }
    }
    DISPPARAMS none {nullptr, nullptr, 0, 0};
    // An identifier without a member gets the same error as a known member asked in the wrong way.
    EXPECT_EQ(control.Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
        DISP_E_MEMBERNOTFOUND);
}

// The control's IDispatch lives while references to it are held: wrappers
// that outlive the widget (its parent deleted it) stay valid, every call
// through them fails with 91, and the last one to go deletes it.
TEST(Gif89aDispatch, WrappersOutliveTheWidget)
{
    camtest::EnsureApp();
    auto parent = std::make_unique<QWidget>();
    Gif89a kept(new Gif89aControl(parent.get()));
    // Copying a wrapper does not copy the control: the rotation set through kept is read through
    // copy.
    Gif89a copy = kept;
    kept.Rotation(90);
    EXPECT_EQ(copy.Rotation(), 90);

    // The parent deletes its child widget here while both wrappers still hold their references.
    parent.reset();
    for (Gif89a* wrapper : {&kept, &copy}) {
        try {
            wrapper->PlayState();
            ADD_FAILURE() << "a call through a control that is gone succeeded";
        } catch (const kcam::Gif89aError& e) {
            EXPECT_EQ(e.Number(), 91);
            EXPECT_EQ(e.Description(), "The camera control is gone");
        }
    }
    EXPECT_THROW(copy.Stop(), kcam::Gif89aError);
    // This gives up one of the two references. The call after it shows that the remaining one
    // still reaches a live object, which reports the error instead of touching freed memory; that
    // reference goes when the test ends.
    copy = Gif89a();
    EXPECT_THROW(kept.Rotation(0), kcam::Gif89aError);
}

TEST(Gif89aLogin, AccessLevelsByAccount)
{
    CamsimProcess sim(1);
    // LoginServer answers 3 for the administrator's account, 2 for the guest's and 0 for a
    // refusal, whether the name or the password is wrong.
    struct Case {
        const char* user;
        const char* password;
        int login;
    } cases[] = {
        {"Admin", "secret", 3}, {"guest", "guest", 2}, {"Admin", "wrong", 0},
        {"nobody", "secret", 0}, {"admin", "secret", 0},  // names are case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user + std::string("/") + c.password);
        // A new control for each case keeps the account of one login from helping the next.
        Control ctl;
        ctl.cam.ServerAddress(sim.Camera(0).Address());
        ctl.cam.LoginStoredPassword("");
        std::string user = c.user, password = c.password;
        EXPECT_EQ(ctl.cam.LoginServer(user, password), c.login);
        if (c.login == 3) {
            // The stored form is the digest HA1, never the password itself.
            EXPECT_EQ(ctl.cam.LoginStoredPassword(), kcam::DigestHa1(c.user, c.password));
            // No GetConfig was called, so the administrator's login alone has already made the
            // settings readable.
            EXPECT_EQ(ctl.cam.GetConfigString("SysAdminID"), "Admin");
        }
    }
}

TEST(Gif89aLogin, StoredPasswordLogsInAndAccessLevelAsksForLogin)
{
    CamsimProcess sim(1);
    Control probe;
    probe.cam.ServerAddress(sim.Camera(0).Address());
    EXPECT_EQ(probe.cam.AccessLevel(), 2);  // no account given: a login is needed
    // GetConfig answers -1, the True of Basic, when it succeeds and 0 when it fails; it does not
    // throw for a missing login.
    EXPECT_EQ(probe.cam.GetConfig(), 0);

    Control ctl;
    ctl.cam.ServerAddress(sim.Camera(0).Address());
    ctl.cam.LoginUserName("Admin");
    // HA1 is all that the digest response needs of the account, so the control can log in without
    // the password. It was computed with the user name, so the name set above has to be the same
    // one.
    ctl.cam.LoginStoredPassword(kcam::DigestHa1("Admin", "secret"));
    EXPECT_EQ(ctl.cam.GetConfig(), -1);
    EXPECT_EQ(ctl.cam.ConnectStatus(), 0);
    EXPECT_EQ(ctl.cam.AccessLevel(), 3);

    sim.Command(0, "refuse?on=1");
    // The status is still 0 from the connection above. Overwriting it makes sure that a 0 read
    // after the next call would come from that call.
    ctl.cam.ConnectStatus(99);
    EXPECT_EQ(ctl.cam.GetConfig(), 0);
    EXPECT_NE(ctl.cam.ConnectStatus(), 0);
}

// The calls of the add-camera dialog, in its order, for a server that needs
// a login: the access level asks for it, the login grants it, and the stored
// form read back then connects the camera the way the refresh does.
TEST(Gif89aSequences, AddThenRefreshACameraThatNeedsALogin)
{
    CamsimProcess sim(1);
    Control add;
    add.cam.UseProxy(0);
    add.cam.ProxyServer("");
    add.cam.ProxyServerPort(0);
    add.cam.ConnectStatus(99);
    add.cam.ServerAddress(sim.Camera(0).Address());
    // The probe works before any account is given, which is why the dialog can identify the camera
    // first and ask for the login later.
    ASSERT_EQ(add.cam.ProbeServer(), -1);
    // Index -1 selects the server that answered the probe; indexes from 0 up select the results of
    // a search.
    add.cam.InfoIndex(-1);
    const std::string mac = add.cam.InfoMACAddress();
    add.cam.ServerMACAddress(mac);
    EXPECT_EQ(add.cam.GetConfig(), 0);
    EXPECT_NE(add.cam.ConnectStatus(), 0);
    EXPECT_EQ(add.cam.CheckConnection(), 0);
    add.cam.ConnectMode(3);
    ASSERT_EQ(add.cam.AccessLevel(), 2);
    add.cam.LoginStoredPassword("");
    std::string user = "Admin", password = "secret";
    ASSERT_EQ(add.cam.LoginServer(user, password), 3);
    // The second control below gets this string, the user name and the MAC address from here and
    // nothing else of the login, so its connection proves that these are enough.
    const std::string stored = add.cam.LoginStoredPassword();
    EXPECT_EQ(add.cam.GetConfigString("SysAdminID"), user);

    // The refresh: prelude, clock, probe, device information, stored login.
    Control live;
    // The size is set before Play, since pictures are delivered at the size of the control.
    live.widget->resize(160, 120);
    live.cam.ServerAddress(sim.Camera(0).Address());
    std::int16_t f[7] = {};
    EXPECT_EQ(live.cam.GetDateTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]), 0);  // no login yet
    ASSERT_EQ(live.cam.ProbeServer(), -1);
    live.cam.InfoIndex(-1);
    live.cam.Rotation(90);
    live.cam.ServerMACAddress(mac);
    live.cam.LoginUserName(user);
    live.cam.LoginStoredPassword(stored);
    live.cam.ConnectMode(3);
    EXPECT_EQ(live.cam.GetConfig(), -1);
    live.cam.LoginMode(0);
    EXPECT_EQ(live.cam.GetConfigString("SysLocation"), "Room 1");
    // The account is now set from what the camera itself reports. The settings hold the password
    // in plain form, and since the stored form is computed from name and password, the check below
    // has to give the same string that the login produced.
    live.cam.LoginUserName(live.cam.GetConfigString("SysAdminID"));
    live.cam.LoginPlainPassword(live.cam.GetConfigString("SysAdminPassword"));
    EXPECT_EQ(live.cam.LoginStoredPassword(), stored);
    live.cam.LoginUserName(user);
    live.cam.LoginStoredPassword(stored);
    live.cam.Play();
    EXPECT_GT(live.cam.DataRate(), 0.0);
    // Pictures arrive after Play has returned, so their number is polled for up to five seconds.
    EXPECT_TRUE(kestrum::testing::WaitFor([&] { return live.widget->PicturesShown() > 0; }, 5000));
    // Turned a quarter and shown at the control's size.
    EXPECT_EQ(live.widget->Picture().size(), QSize(160, 120));
    EXPECT_EQ(live.cam.Rotation(), 90);
}

TEST(Gif89aConnection, ProbeAnswersForPresentAndAbsentServers)
{
    CamsimProcess sim(2);
    Control ctl;
    const kestrum::testing::BoundPort refusing;
    ctl.cam.ServerAddress("127.0.0.1:" + std::to_string(refusing.Port()));
    EXPECT_EQ(ctl.cam.ProbeServer(), 0);
    ctl.cam.ServerAddress("127.0.0.1");  // port 80: nobody there either
    EXPECT_EQ(ctl.cam.ProbeServer(), 0);

    ctl.cam.ServerAddress(sim.Camera(1).Address());
    ASSERT_EQ(ctl.cam.ProbeServer(), -1);
    ctl.cam.InfoIndex(-1);
    EXPECT_EQ(ctl.cam.InfoMACAddress(), sim.Camera(1).mac);
    // The address was given with a port, but the probe reports it without one.
    EXPECT_EQ(ctl.cam.InfoIPAddress(), "127.0.0.1");
    // Names count from 1 while Camera() counts from 0, so index 1 is "Camera 2".
    EXPECT_EQ(ctl.cam.InfoServerName(), "Camera 2");
    // The fourth and the eighth character are picked out. A text shorter than three characters
    // makes substr throw, which also fails the test.
    EXPECT_EQ(ctl.cam.InfoProtocol().substr(3, 1), "0");
    EXPECT_EQ(ctl.cam.InfoProtocol().substr(7, 1), "0");  // settings read back as written
    EXPECT_FALSE(ctl.cam.InfoFWVersion().empty());

    // Whatever MAC address the control is bound to, the probe reports the
    // server that answers at the address: that is how another device on an
    // address is noticed, and how a camera record learns its MAC address.
    for (const std::string& bound :
        {sim.Camera(0).mac, std::string("0.0.0.0.0.0"), std::string()}) {
        SCOPED_TRACE(bound);
        ctl.cam.ServerMACAddress(bound);
        ASSERT_EQ(ctl.cam.ProbeServer(), -1);
        ctl.cam.InfoIndex(-1);
        EXPECT_EQ(ctl.cam.InfoMACAddress(), sim.Camera(1).mac);
    }

    sim.Command(1, "offline");
    ctl.cam.ServerMACAddress("");
    EXPECT_EQ(ctl.cam.ProbeServer(), 0);
    // The same control probes again successfully, so a failed probe leaves nothing behind that
    // blocks the next one.
    sim.Command(1, "online");
    EXPECT_EQ(ctl.cam.ProbeServer(), -1);
    EXPECT_EQ(ctl.cam.ControlVersion().substr(0, 1), "4");
}

TEST(Gif89aSettings, EveryKeyReadsWithItsType)
{
    CamsimProcess sim(4);
    for (int i : {0, 3}) {  // a camera and a video server
        Control ctl;
        ctl.Connect(sim.Camera(i).Address());
        ASSERT_EQ(ctl.cam.GetConfig(), -1);
        for (const auto& key : kcam::ConfigKeys()) {
            SCOPED_TRACE(std::string(key.name));
            const std::string name(key.name);
            // An integer key can be read both as a number and as its decimal text. A text key such
            // as SysName can be read only as text, and asking for its number throws.
            if (key.isInteger) {
                const auto v = ctl.cam.GetConfigInt(name);
                EXPECT_EQ(ctl.cam.GetConfigString(name), std::to_string(v));
            } else {
                EXPECT_NO_THROW(ctl.cam.GetConfigString(name));
            }
        }
        // Bit 28 of DeviceType tells the two kinds apart: shifted down and masked it gives 0 for
        // the camera at index 0 and 1 for the video server at index 3.
        const bool video = (ctl.cam.GetConfigInt("DeviceType") >> 28) & 1;
        EXPECT_EQ(video, i == 3);
        EXPECT_EQ(ctl.cam.GetConfigInt("SysWebServerPort"), sim.Camera(i).webPort);
        EXPECT_EQ(ctl.cam.GetConfigString("SysAdminPassword"), "secret");
        EXPECT_THROW(ctl.cam.GetConfigInt("NoSuchKey"), kcam::Gif89aError);
        EXPECT_THROW(ctl.cam.GetConfigString("NoSuchKey"), kcam::Gif89aError);
        EXPECT_THROW(ctl.cam.GetConfigInt("SysName"), kcam::Gif89aError);  // text, no number
    }
}

TEST(Gif89aSettings, SelectorsAddressTriggerAndOutput)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    ASSERT_EQ(ctl.cam.GetConfig(), -1);
    struct Write {
        int trigger, output, time;
    } writes[] = {{0, 0, 11}, {0, 1, 12}, {1, 0, 21}, {1, 1, 22}};
    // TriggerIndex and TriggerOutputTimeIndex are selectors: they choose which of four cells
    // TriggerOutputTime means. The four values differ, so a selector that is ignored or exchanged
    // shows up; trigger 1 with output 0, for example, has to read 21.
    for (const auto& w : writes) {
        ctl.cam.SetConfigValue("TriggerIndex", kcom::Variant(static_cast<std::int16_t>(w.trigger)));
        ctl.cam.SetConfigValue(
            "TriggerOutputTimeIndex", kcom::Variant(static_cast<std::int16_t>(w.output)));
        ctl.cam.SetConfigValue("TriggerOutputTime", kcom::Variant(w.time));
    }
    // The mail receiver hangs on the trigger alone; the output selector has no part in it.
    ctl.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {1}));
    ctl.cam.SetConfigValue("TriggerMailReceiver", kcom::Variant("two@example.org"));
    // Nothing reaches the server before SetConfig.
    Control other;
    // Each control works on its own copy of the settings, so a second control shows what the
    // server really holds.
    other.Connect(sim.Camera(0).Address());
    ASSERT_EQ(other.cam.GetConfig(), -1);
    other.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {1}));
    EXPECT_EQ(other.cam.GetConfigString("TriggerMailReceiver"), "");

    // Mode 2 writes only the groups named by the mask, and 4 is the trigger group.
    std::int32_t mode = 2, mask = 4;
    ctl.cam.SetConfig(mode, mask);
    // The copy read before the write is out of date, so it has to be fetched again. The selectors
    // belong to a control as well and are set anew for each read below.
    ASSERT_EQ(other.cam.GetConfig(), -1);
    for (const auto& w : writes) {
        other.cam.SetConfigValue(
            "TriggerIndex", kcom::Variant(static_cast<std::int16_t>(w.trigger)));
        other.cam.SetConfigValue(
            "TriggerOutputTimeIndex", kcom::Variant(static_cast<std::int16_t>(w.output)));
        EXPECT_EQ(other.cam.GetConfigInt("TriggerOutputTime"), w.time);
    }
    other.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {0}));
    EXPECT_EQ(other.cam.GetConfigString("TriggerMailReceiver"), "");
    other.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {1}));
    EXPECT_EQ(other.cam.GetConfigString("TriggerMailReceiver"), "two@example.org");
    // There are two triggers, so 0 and 1 are valid and 2 throws, as does an unknown key.
    EXPECT_THROW(
        ctl.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {2})), kcam::Gif89aError);
    EXPECT_THROW(ctl.cam.SetConfigValue("NoSuchKey", kcom::Variant(1)), kcam::Gif89aError);
}

TEST(Gif89aSettings, MaskedWriteSendsOnlyItsGroupsWithoutRestart)
{
    CamsimProcess sim(1);
    // The mask is a set of bits: 1 sends the image settings, 2 the clock settings and 4 the
    // trigger settings, so 7 sends all three groups.
    struct Case {
        int mask;
        bool imageSent, clockSent, triggerSent;
    } cases[] = {{1, true, false, false}, {2, false, true, false}, {4, false, false, true},
        {7, true, true, true}};
    int brightness = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        // All cases share one camera, so each writes a brightness of its own, from 11 to 14. A
        // value sent by an earlier case cannot pass for this one's.
        ++brightness;
        Control ctl;
        ctl.Connect(sim.Camera(0).Address());
        ASSERT_EQ(ctl.cam.GetConfig(), -1);
        const std::string name = ctl.cam.GetConfigString("SysName");
        const auto zone = ctl.cam.GetConfigInt("DateSyncTimeZone");
        ctl.cam.SetConfigValue("ImageBrightness", kcom::Variant(brightness));
        // The new zone and the flipped option bit are derived from what was just read, so they
        // differ from the server's values in each case, also after an earlier case has changed
        // them.
        ctl.cam.SetConfigValue("DateSyncTimeZone", kcom::Variant(zone + 60));
        ctl.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {0}));
        const auto option = ctl.cam.GetConfigInt("TriggerOption");
        ctl.cam.SetConfigValue("TriggerOption", kcom::Variant(option ^ 1));
        // The name belongs to none of the three groups, so it must not reach the server even with
        // mask 7.
        ctl.cam.SetConfigValue("SysName", kcom::Variant("renamed"));
        std::int32_t mode = 2, mask = c.mask;
        ctl.cam.SetConfig(mode, mask);

        Control check;
        check.Connect(sim.Camera(0).Address());
        ASSERT_EQ(check.cam.GetConfig(), -1);
        // Comparing the equality with the flag checks both directions: a group in the mask has to
        // arrive, and a group outside it must not.
        EXPECT_EQ(check.cam.GetConfigInt("ImageBrightness") == brightness, c.imageSent);
        EXPECT_EQ(check.cam.GetConfigInt("DateSyncTimeZone") == zone + 60, c.clockSent);
        check.cam.SetConfigValue("TriggerIndex", kcom::Variant(std::int16_t {0}));
        EXPECT_EQ(check.cam.GetConfigInt("TriggerOption") == (option ^ 1), c.triggerSent);
        EXPECT_EQ(check.cam.GetConfigString("SysName"), name);
    }
    // Four masked writes leave the restart count at 0, unlike the full write with mode 1, after
    // which the camera restarts.
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
}

TEST(Gif89aSettings, SetImageChangesOnlyTheGivenValuesAtOnce)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    ASSERT_EQ(ctl.cam.GetConfig(), -1);
    const auto contrast = ctl.cam.GetConfigInt("ImageContrast");
    // A value of -1 leaves its setting alone. Brightness goes in fourth place and hue in sixth,
    // the other five are kept, and contrast is read back as proof.
    std::int16_t keep = -1, brightness = 100, hue = 3;
    std::int16_t k1 = keep, k2 = keep, k3 = keep, k4 = keep, k5 = keep;
    ctl.cam.SetImage(k1, k2, k3, brightness, k4, hue, k5);
    // SetConfig is not called: the values have to be on the server already, and a control of its
    // own makes sure they are not read from the copy in ctl.
    Control check;
    check.Connect(sim.Camera(0).Address());
    ASSERT_EQ(check.cam.GetConfig(), -1);
    EXPECT_EQ(check.cam.GetConfigInt("ImageBrightness"), 100);
    EXPECT_EQ(check.cam.GetConfigInt("ImageHue"), 3);
    EXPECT_EQ(check.cam.GetConfigInt("ImageContrast"), contrast);
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
}

TEST(Gif89aCommands, FirmwareModeRebootAndFactoryReset)
{
    CamsimProcess sim(1);
    Control user;
    user.Connect(sim.Camera(0).Address(), "guest", "guest");
    EXPECT_EQ(user.cam.StartFirmwareUpdate(), 0);  // an administrator's command
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    EXPECT_EQ(ctl.cam.StartFirmwareUpdate(), -1);
    EXPECT_GT(ctl.widget->FirmwareTftpPort(), 0);
    EXPECT_TRUE(sim.State(0)["firmwareMode"].toBool());
    // The restart is awaited before the state is read, because it is the reboot that takes the
    // camera out of firmware mode.
    ctl.cam.Reboot();
    ASSERT_TRUE(sim.WaitRestarts(0, 1));
    EXPECT_FALSE(sim.State(0)["firmwareMode"].toBool());
    ctl.cam.FactoryReset();
    // Restarts are counted in all, so the one after the reset is the second.
    ASSERT_TRUE(sim.WaitRestarts(0, 2));
    ctl.Connect(sim.Camera(0).Address(), "", "");
    EXPECT_EQ(ctl.cam.AccessLevel(), 3);  // open again, as after a factory reset
}

TEST(Gif89aSettings, FullWriteRestartsOnTheNewAddressWithTheNewAccount)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    ASSERT_EQ(ctl.cam.GetConfig(), -1);
    ctl.cam.SetConfigValue("SysIPAddress", kcom::Variant("127.0.0.42"));
    ctl.cam.SetConfigValue("SysAdminPassword", kcom::Variant("newpass"));
    ctl.cam.SetConfigValue("SysName", kcom::Variant("moved"));
    // Mode 1 writes the whole configuration; the groups named by the mask play a part in mode 2.
    std::int32_t mode = 1, mask = 0;
    ctl.cam.SetConfig(mode, mask);
    ASSERT_TRUE(sim.WaitRestarts(0, 1));

    // The address changes and the web port stays, so the new address is put together from both.
    const std::string moved = "127.0.0.42:" + std::to_string(sim.Camera(0).webPort);
    Control old;
    old.cam.ServerAddress(sim.Camera(0).Address());
    EXPECT_EQ(old.cam.ProbeServer(), 0);
    Control after;
    // The old password must fail at the new address. Without this check a write that changed only
    // the address would go unnoticed.
    after.Connect(moved, "Admin", "secret");
    EXPECT_EQ(after.cam.GetConfig(), 0);
    after.Connect(moved, "Admin", "newpass");
    ASSERT_EQ(after.cam.GetConfig(), -1);
    EXPECT_EQ(after.cam.GetConfigString("SysName"), "moved");
}

TEST(Gif89aUsers, AddListAndDelete)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    ASSERT_EQ(ctl.cam.UserCount(), 2);
    std::int16_t rights = 1;
    EXPECT_EQ(ctl.cam.AddUser("bob", "pw_9", rights), -1);
    EXPECT_EQ(ctl.cam.AddUser("bob", "again", rights), 0);  // names are unique
    ASSERT_EQ(ctl.cam.UserCount(), 3);
    // A new user goes to the end of the list: with two users there before, bob is at index 2.
    // GetUser fills in name, password and rights.
    std::int16_t index = 2, got = 0;
    std::string name, password;
    EXPECT_EQ(ctl.cam.GetUser(index, name, password, got), -1);
    EXPECT_EQ(name, "bob");
    EXPECT_EQ(password, "pw_9");
    EXPECT_EQ(got, 1);
    // Deleting index 0 moves the others down, so the user called operator is now found there.
    index = 0;
    EXPECT_EQ(ctl.cam.DeleteUser(index), -1);
    ASSERT_EQ(ctl.cam.UserCount(), 2);
    EXPECT_EQ(ctl.cam.GetUser(index, name, password, got), -1);
    EXPECT_EQ(name, "operator");
    // An index past the end is answered with 0 and no exception, whereas asking for the count
    // without the administrator's rights throws.
    index = 9;
    EXPECT_EQ(ctl.cam.GetUser(index, name, password, got), 0);

    Control user;
    user.Connect(sim.Camera(0).Address(), "guest", "guest");
    EXPECT_THROW(user.cam.UserCount(), kcam::Gif89aError);  // users are the administrator's
}

TEST(Gif89aClock, SetThenReadOnAControlThatIsNotPlaying)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    ASSERT_EQ(ctl.cam.PlayState(), 0);
    // The order is second, minute, hour, day, month, weekday, year, for setting as for reading.
    // The weekday passed here is 0 but reads back as 1, so it is worked out from the date, with
    // Sunday as 0.
    std::int16_t s = 9, mi = 7, h = 8, d = 5, mo = 1, wd = 0, y = 2004;
    EXPECT_EQ(ctl.cam.SetDateTime(s, mi, h, d, mo, wd, y), -1);
    std::int16_t f[7] = {};
    ASSERT_EQ(ctl.cam.GetDateTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]), -1);
    // The clock goes on running between the two calls, so up to three seconds are allowed.
    // Starting at second 9 keeps the minute from changing meanwhile.
    EXPECT_GE(f[0], 9);
    EXPECT_LE(f[0], 12);
    EXPECT_EQ(f[1], 7);
    EXPECT_EQ(f[2], 8);
    EXPECT_EQ(f[3], 5);
    EXPECT_EQ(f[4], 1);
    EXPECT_EQ(f[5], 1);  // 5 January 2004 was a Monday
    EXPECT_EQ(f[6], 2004);

    std::int16_t bad[7] = {0, 0, 0, 31, 2, 0, 2004};  // 31 February
    // A date that does not exist is refused with 0, the same answer that an unreachable camera
    // gives for a read.
    EXPECT_EQ(ctl.cam.SetDateTime(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5], bad[6]), 0);
    sim.Command(0, "offline");
    EXPECT_EQ(ctl.cam.GetDateTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]), 0);
}

TEST(Gif89aSearch, FindsEverySimulatedServer)
{
    CamsimProcess sim(16, {"--address", "127.0.1.1", "--distinct-addresses"});
    // This is the broadcast address of the loopback network, so the search stays on this machine,
    // and the port is the one this camsim printed.
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    Control ctl;
    ctl.cam.SearchServers();
    ASSERT_EQ(ctl.cam.InfoCount(), 16);
    std::set<std::string> macs, addresses;
    for (int i = 0; i < 16; ++i) {
        // The index selects one search result, and the Info calls after it all read from that
        // result.
        ctl.cam.InfoIndex(i);
        macs.insert(ctl.cam.InfoMACAddress());
        addresses.insert(ctl.cam.InfoIPAddress());
        EXPECT_EQ(ctl.cam.InfoIPAddress().rfind("127.0.1.", 0), 0u);
        EXPECT_EQ(ctl.cam.InfoServerName().rfind("Camera ", 0), 0u);
    }
    // A set drops duplicates, so sixteen entries in each mean that no server was reported twice in
    // place of another.
    EXPECT_EQ(macs.size(), 16u);
    EXPECT_EQ(addresses.size(), 16u);
    sim.Command(5, "offline");
    // A search starts a new list: the count drops to 15 instead of growing or keeping the server
    // that went offline.
    ctl.cam.SearchServers();
    EXPECT_EQ(ctl.cam.InfoCount(), 15);
}

TEST(Gif89aSearch, SetIPAddressByMacAddress)
{
    CamsimProcess sim(2);
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    Control wrong;
    // No server address is set in this control; the camera is reached through the search by its
    // MAC address, which is why the search target above is needed.
    wrong.cam.ServerMACAddress(sim.Camera(1).mac);
    std::string user = "Admin", password = "nope";
    EXPECT_EQ(wrong.cam.MACLogin(user, password), 0);
    std::string ip = "127.0.0.77", mask = "255.0.0.0", gateway = "127.0.0.1";
    // Without a successful MACLogin the address change is refused, and the camera keeps its old
    // address for the second attempt.
    EXPECT_EQ(wrong.cam.SetIPAddress(ip, mask, gateway), 0);

    Control ctl;
    ctl.cam.ServerMACAddress(sim.Camera(1).mac);
    // Level 2 means that the camera was found and wants a login, 3 that the login was granted, and
    // 0, as for the last control, that no server with this MAC address answered.
    EXPECT_EQ(ctl.cam.MACAccessLevel(), 2);
    password = "secret";
    ASSERT_EQ(ctl.cam.MACLogin(user, password), 3);
    ASSERT_EQ(ctl.cam.SetIPAddress(ip, mask, gateway), -1);
    ASSERT_TRUE(sim.WaitRestarts(1, 1));

    Control probe;
    // The camera took the new address with its restart but kept its web port. The MAC address read
    // below confirms that it is the same camera.
    probe.cam.ServerAddress("127.0.0.77:" + std::to_string(sim.Camera(1).webPort));
    ASSERT_EQ(probe.cam.ProbeServer(), -1);
    probe.cam.InfoIndex(-1);
    EXPECT_EQ(probe.cam.InfoMACAddress(), sim.Camera(1).mac);

    Control absent;
    absent.cam.ServerMACAddress("0.1.2.3.4.5");
    EXPECT_EQ(absent.cam.MACAccessLevel(), 0);
}

TEST(Gif89aView, LiveFramesArriveAtTheShownSize)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.widget->resize(160, 120);
    ctl.Connect(sim.Camera(0).Address());
    ctl.cam.Play();
    EXPECT_EQ(ctl.cam.PlayState(), 1);
    EXPECT_GT(ctl.cam.DataRate(), 0.0);
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return ctl.widget->PicturesShown() >= 3; }, 5000));
    EXPECT_EQ(ctl.widget->Picture().size(), QSize(160, 120));
    EXPECT_EQ(ctl.widget->Picture().format(), QImage::Format_RGB32);
    // Shown and made larger, as a cell of the sixteen-camera view: the
    // picture follows at the new size.
    ctl.widget->show();
    // 320 by 191 is not in the proportion of 160 by 120, so the picture has to take the exact size
    // of the control rather than a scaled form of the old one.
    ctl.widget->resize(320, 191);
    // The count is taken after the resize, and three further pictures leave room for any that were
    // still made at the old size.
    const int before = ctl.widget->PicturesShown();
    ASSERT_TRUE(
        kestrum::testing::WaitFor([&] { return ctl.widget->PicturesShown() >= before + 3; }, 5000));
    EXPECT_EQ(ctl.widget->Picture().size(), QSize(320, 191));
    ctl.cam.Stop();
    EXPECT_EQ(ctl.cam.PlayState(), 0);
    EXPECT_EQ(ctl.cam.DataRate(), 0.0);
}

// Mean brightness of what the control draws.
int Brightness(QWidget& w)
{
    // Grabbing the widget catches what is painted, with dimming and mark, while Picture() gives
    // the frame by itself.
    return camtest::MeanBrightness(w.grab().toImage());
}

// A server that stops sending: DataRate falls to 0 and the picture is shown
// dimmed with a mark within a few seconds; live again when frames return.
TEST(Gif89aView, OfflineServerShowsNoSignalUntilFramesReturn)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.widget->resize(160, 120);
    ctl.Connect(sim.Camera(0).Address());
    ctl.cam.Play();
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return ctl.widget->PicturesShown() >= 3; }, 5000));
    EXPECT_FALSE(ctl.widget->NoSignal());
    // This is the reference for both comparisons below, so it is taken only after pictures have
    // arrived.
    const int live = Brightness(*ctl.widget);

    sim.Command(0, "offline");
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return ctl.widget->NoSignal(); }, 4000));
    EXPECT_EQ(ctl.cam.DataRate(), 0.0);
    // Losing the signal does not stop playing, and the live picture comes back below without
    // another call of Play.
    EXPECT_EQ(ctl.cam.PlayState(), 1);
    EXPECT_FALSE(ctl.widget->Picture().isNull());  // the last frame stays, dimmed
    // Dimmed means below three quarters of the live value: from 120, for instance, it has to fall
    // under 90.
    EXPECT_LT(Brightness(*ctl.widget), live * 3 / 4);

    sim.Command(0, "online");
    ASSERT_TRUE(kestrum::testing::WaitFor([&] { return !ctl.widget->NoSignal(); }, 6000));
    EXPECT_GT(ctl.cam.DataRate(), 0.0);
    // Waiting for one more picture makes sure that the brightness is measured on a frame that came
    // after the return.
    const int shown = ctl.widget->PicturesShown();
    ASSERT_TRUE(
        kestrum::testing::WaitFor([&] { return ctl.widget->PicturesShown() > shown; }, 3000));
    // The scene need not be the same frame as before, so an eighth of the value and 2 more are
    // allowed; at 120 that is 17 either way.
    EXPECT_NEAR(Brightness(*ctl.widget), live, live / 8 + 2);
    ctl.cam.Stop();
    EXPECT_FALSE(ctl.widget->NoSignal());
}

TEST(Gif89aView, WrongAccountGetsNoPicture)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address(), "Admin", "wrong");
    ctl.cam.Play();
    // Play does not throw for a refused account; the data rate staying at 0 is how the caller can
    // tell.
    EXPECT_EQ(ctl.cam.DataRate(), 0.0);
    ctl.cam.Stop();
}

// Play does not wait for the camera's first picture: read right after it,
// DataRate already tells a camera that accepted the stream, before any
// picture came.
TEST(Gif89aView, PlayReturnsBeforeTheFirstPictureWithTheStreamAccepted)
{
    CamsimProcess sim(1, {"--fps", "1"});  // a picture a second, the first a second after asking
    Control ctl;
    // The counter is atomic so that the sink may be called from a thread other than the one that
    // reads it.
    std::atomic<int> frames {0};
    ctl.widget->SetFrameSink([&](auto, auto, bool) { ++frames; });
    ctl.Connect(sim.Camera(0).Address());
    ctl.cam.Play();
    EXPECT_GT(ctl.cam.DataRate(), 0.0);
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(kestrum::testing::WaitFor([&] { return frames > 0; }, 5000));
    EXPECT_GT(ctl.cam.DataRate(), 0.0);
    // The counter is declared after ctl and so is destroyed before it. The sink refers to the
    // counter, so the stream has to be stopped before the test ends.
    ctl.cam.Stop();
}

TEST(Gif89aOutputs, TriggerOutputsSwitchTheServerAndAnswerLocally)
{
    CamsimProcess sim(1);
    Control ctl;
    ctl.Connect(sim.Camera(0).Address());
    ctl.cam.Trigger1Output(1);
    ctl.cam.Trigger2Output(0);
    EXPECT_EQ(sim.State(0)["trigger1"].toInt(), 1);
    EXPECT_EQ(sim.State(0)["trigger2"].toInt(), 0);
    sim.Command(0, "offline");
    // The read returns the value last set through this control, which is why it still works with
    // the camera offline.
    EXPECT_EQ(ctl.cam.Trigger1Output(), 1);  // no round trip
    EXPECT_THROW(ctl.cam.Trigger1Output(0), kcam::Gif89aError);
    // The failed write must leave the remembered value alone, so the control goes on telling what
    // the camera last accepted.
    EXPECT_EQ(ctl.cam.Trigger1Output(), 1);
}

}  // namespace
