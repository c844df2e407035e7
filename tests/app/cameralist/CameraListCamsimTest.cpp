// The add-camera dialog's Add, the LAN search and the address change against
// simulated camera servers, through the real camera control.

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/cameralist/AddCamLogic.h"
#include "app/cameralist/BrowseCamLogic.h"
#include "app/cameralist/ChangeIPLogic.h"
#include "app/foundation/modHelpFunc.h"
#include "platform/camera/CameraClient.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameralist/CameraListFakes.h"
#include "platform/runtime/Clock.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/Camsim.h"
#include "tests/support/FreePort.h"
#include "tests/platform/ui/UiTestApp.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

// A camera control of its own, as each dialog has.
struct RealCam {
    kcam::Gif89aControl widget;
    kcam::Gif89a cam {&widget};
};

class Box : public AddressBox {
public:
    std::string text;
    int selected = 0;
    std::string Text() override { return text; }
    void SetText(const std::string& t) override { text = t; }
    void SelectAll() override { ++selected; }
};

class Boxes : public ChangeIPBoxes {
public:
    std::map<ChangeIPField, std::string> text;
    std::vector<ChangeIPField> selected;
    std::string Text(ChangeIPField f) override { return text[f]; }
    void SelectAll(ChangeIPField f) override { selected.push_back(f); }
};

class CameraListCamsimTest : public ProgramFixture {
protected:
    QApplication& app = UiTestApp();
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper scopedSleeper {sleeper};
    KeyTexts lang;
    FakeLoginPrompt login;
    kui::ScriptedMessageBoxes boxes;

    AddCamLogic Add(RealCam& cam, Box& box)
    {
        return AddCamLogic(AddCamServices {cam.cam, login, box, [] { FAIL() << "program ended"; }});
    }
    // In place of the search window's five seconds after a change: until
    // camera i has restarted.
    void AwaitRestart(camtest::CamsimProcess& sim, int i)
    {
        sleeper.OnSleep([&sim, i](int ms) {
            if (ms == 5000) {
                ASSERT_TRUE(sim.WaitRestarts(i, 1));
            }
        });
    }
};

TEST_F(CameraListCamsimTest, AddAtAServerThatAsksForALogin)
{
    camtest::CamsimProcess sim(1);
    RealCam cam;
    Box box;
    box.text = sim.Camera(0).Address();
    AddCamLogic logic = Add(cam, box);

    // Wrong password, then Cancel: the dialog stays, nothing is handed out.
    login.answers = {{false, "operator", "wrong"}};
    EXPECT_FALSE(logic.Add());
    EXPECT_EQ(login.shown, 2);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmAddCam:str_frmAddCam_Msg3");
    EXPECT_TRUE(logic.members.Cancel);
    EXPECT_EQ(logic.members.m_sPassword, "");
    EXPECT_EQ(box.selected, 1);
    EXPECT_EQ(logic.members.MACAddress, sim.Camera(0).mac);

    // A user account is granted: not the administrator, its stored password kept.
    login.answers = {{false, "guest", "nope"}, {false, "operator", "op1"}};
    EXPECT_TRUE(logic.Add());
    EXPECT_FALSE(logic.members.Cancel);
    EXPECT_FALSE(logic.members.IsAdmin);
    EXPECT_EQ(logic.members.m_sUserName, "operator");
    EXPECT_FALSE(logic.members.m_sPassword.empty());
    EXPECT_NE(logic.members.m_sPassword, "op1");
    EXPECT_EQ(logic.members.IPAddress, sim.Camera(0).Address());
    EXPECT_EQ(logic.members.ServerName, "Camera 1");
    EXPECT_EQ(logic.members.Protocol.size(), 10u);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(sleeper.Waits(), (std::vector<int> {1000, 1000}));

    login.answers = {{false, "Admin", "secret"}};
    EXPECT_TRUE(logic.Add());
    EXPECT_TRUE(logic.members.IsAdmin);
    EXPECT_EQ(logic.members.m_sUserName, "Admin");
}

TEST_F(CameraListCamsimTest, OpenServerIsAddedWithTheLoginItGranted)
{
    camtest::CamsimProcess guarded(1);
    camtest::CamsimProcess open(1, {"--admin", "Root:"});
    RealCam cam;
    Box box;
    AddCamLogic logic = Add(cam, box);
    box.text = guarded.Camera(0).Address();
    login.answers = {{false, "operator", "op1"}};
    ASSERT_TRUE(logic.Add());

    box.text = open.Camera(0).Address();
    EXPECT_TRUE(logic.Add());
    EXPECT_EQ(login.shown, 1) << "no prompt for an open server";
    EXPECT_TRUE(logic.members.IsAdmin);
    EXPECT_EQ(logic.members.m_sUserName, "Root");
    EXPECT_EQ(logic.members.MACAddress, open.Camera(0).mac);
}

// A login typed for one server is never sent to another: the server at the
// next address asks for its own, both in the next opening of the dialog
// after the first server was added and in the same opening after the first
// server refused the login and the operator typed another address. (camsim's
// servers share their administrator login, so a login carried over would
// pass unseen.)
TEST_F(CameraListCamsimTest, EachServerIsAskedForItsOwnLogin)
{
    struct Case {
        const char* name;
        bool firstRefuses;
    } cases[] = {
        {"next_opening_after_an_added_server", false},
        {"same_opening_after_a_refused_login", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camtest::CamsimProcess sim(2);
        if (c.firstRefuses)
            sim.Command(0, "refuse");
        RealCam cam;
        Box box;
        AddCamLogic logic = Add(cam, box);
        login.shown = 0;
        login.answers = {{false, "Admin", "secret"}};  // then Cancel
        box.text = sim.Camera(0).Address();
        ASSERT_EQ(logic.Add(), !c.firstRefuses);
        ASSERT_EQ(login.shown, c.firstRefuses ? 2 : 1);
        if (!c.firstRefuses)
            logic.members = {};  // the next opening

        login.answers = {{false, "operator", "op1"}};
        box.text = sim.Camera(1).Address();
        ASSERT_TRUE(logic.Add());
        EXPECT_EQ(login.shown, c.firstRefuses ? 3 : 2) << "the second server asks for a login";
        EXPECT_EQ(logic.members.m_sUserName, "operator");
        EXPECT_EQ(logic.members.m_sPassword, kcam::DigestHa1("operator", "op1"));
        EXPECT_FALSE(logic.members.IsAdmin);
        EXPECT_EQ(logic.members.MACAddress, sim.Camera(1).mac);
    }
}

TEST_F(CameraListCamsimTest, NoServerAtTheAddress)
{
    RealCam cam;
    Box box;
    const BoundPort refusing;
    box.text = "127.0.0.1:" + std::to_string(refusing.Port());
    AddCamLogic logic = Add(cam, box);
    EXPECT_FALSE(logic.Add());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmAddCam:str_frmAddCam_Msg1");
    EXPECT_EQ(box.selected, 1);
    EXPECT_EQ(login.shown, 0);
}

// The address-change dialog as the search window shows it: its OK runs with
// the entries the test gives.
class ChangeIPByLogic : public IChangeIPDialog {
public:
    ChangeIPByLogic() : logic(ChangeIPServices {probe.cam, temp.cam, boxes}) { }
    RealCam probe, temp;
    Boxes boxes;
    ChangeIPLogic logic;
    std::string newAddress, mask = "255.0.0.0";
    int shown = 0;
    ChangeIPAnswer Ask(const std::string& ip, const std::string& macHex) override
    {
        ++shown;
        logic.members.IPAddress = ip;
        logic.members.MACAddress = macHex;
        boxes.text[ChangeIPField::IPAddress] = newAddress;
        boxes.text[ChangeIPField::SubnetMask] = mask;
        if (!logic.OK())
            return {};
        return {logic.members.Cancel, logic.members.IPAddress};
    }
};

// The search window: its own control, a scripted password prompt and the
// address-change dialog above; the login prompt is the test's.
struct SearchWindow {
    explicit SearchWindow(ILoginPrompt& login)
        : browse(BrowseCamServices {cam.cam, list, password, login, change})
    {
    }
    RealCam cam;
    FakeResultList list;
    FakePasswordPrompt password;
    ChangeIPByLogic change;
    BrowseCamLogic browse;
};

TEST_F(CameraListCamsimTest, SearchListsEveryServerAndChangesOneByItsMac)
{
    camtest::CamsimProcess sim(16, {"--address", "127.0.1.1", "--distinct-addresses"});
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    SearchWindow w(login);

    w.browse.Search();
    ASSERT_EQ(w.list.Count(), 16);
    EXPECT_EQ(w.list.Cell(3, 2), "127.0.1.4");
    EXPECT_EQ(w.list.Cell(3, 1), "00 80 F0 00 00 04");
    EXPECT_EQ(w.list.selected, -1);
    EXPECT_FALSE(w.browse.Add());
    EXPECT_EQ(boxes.Shown().back().prompt, "frmBrowseCam:str_frmBrowseCam_Msg1");

    w.list.selected = 3;
    ASSERT_TRUE(w.browse.Add());
    EXPECT_FALSE(w.browse.members.Cancel);
    EXPECT_EQ(w.browse.members.IPAddress, "127.0.1.4");
    EXPECT_EQ(w.browse.members.MACAddress, sim.Camera(3).mac);

    // The server does not answer at its bare listed address here: the change
    // goes by its MAC address, behind the login prompt.
    login.answers = {{false, "Admin", "secret"}};
    w.change.newAddress = "127.0.2.50";
    AwaitRestart(sim, 3);
    w.browse.ChangeIPAddress();
    EXPECT_EQ(login.shown, 1);
    EXPECT_EQ(w.change.shown, 1);
    EXPECT_TRUE(w.change.logic.members.Success);
    EXPECT_EQ(sleeper.Waits(), std::vector<int> {5000});
    ASSERT_EQ(w.list.Count(), 16);
    const int row = w.list.selected;
    ASSERT_GE(row, 0);
    EXPECT_EQ(w.list.Cell(row, 2), "127.0.2.50");
    EXPECT_EQ(w.list.Cell(row, 1), "00 80 F0 00 00 04");

    // A refused login ends the command without the change dialog.
    w.list.selected = 5;
    login.answers = {{false, "Admin", "wrong"}};
    w.browse.ChangeIPAddress();
    EXPECT_EQ(w.change.shown, 1);
    EXPECT_EQ(w.list.selected, 5);
}

TEST_F(CameraListCamsimTest, RefusedChangeIsReportedAndStillCloses)
{
    camtest::CamsimProcess sim(2);
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    ChangeIPByLogic change;
    // Nobody logged in to this server: it refuses to be changed.
    change.newAddress = "127.0.3.9";
    const ChangeIPAnswer answer = change.Ask("127.0.0.1",
        modHelpFunc::MACDecToHex(QString::fromStdString(sim.Camera(1).mac)).toStdString());
    EXPECT_FALSE(answer.Cancel);
    EXPECT_FALSE(change.logic.members.Success);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmChangeIPAddress:str_frmChangeIPAddress_Msg6");
    EXPECT_EQ(sim.State(1)["restarts"].toInt(), 0);
}

// Servers at their own loopback addresses on one port pair, that pair the
// control's default: a server is reached at the bare address a search lists.
class CameraListBareAddressTest : public CameraListCamsimTest {
protected:
    void Start(camtest::CamsimProcess& sim)
    {
        sim.UseSharedPortsAsDefault();
        kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    }
    static std::string MacHex(const camtest::CamsimCamera& camera)
    {
        return modHelpFunc::MACDecToHex(QString::fromStdString(camera.mac)).toStdString();
    }
};

TEST_F(CameraListBareAddressTest, SearchResultIsAddedByItsBareAddress)
{
    camtest::CamsimProcess sim(3, {"--address", "127.0.4.1", "--shared-ports"});
    Start(sim);
    SearchWindow w(login);
    w.browse.Search();
    ASSERT_EQ(w.list.Count(), 3);
    w.list.selected = 2;
    ASSERT_TRUE(w.browse.Add());
    ASSERT_EQ(w.browse.members.IPAddress, sim.Camera(2).ip);

    Box box;
    box.text = w.browse.members.IPAddress;
    RealCam addCam;
    AddCamLogic logic = Add(addCam, box);
    login.answers = {{false, "Admin", "secret"}};
    ASSERT_TRUE(logic.Add());
    EXPECT_EQ(logic.members.IPAddress, sim.Camera(2).ip);
    EXPECT_EQ(box.text, sim.Camera(2).ip);
    EXPECT_EQ(logic.members.MACAddress, sim.Camera(2).mac);
    EXPECT_TRUE(logic.members.IsAdmin);
    EXPECT_TRUE(boxes.Shown().empty());
}

// A server that serves its web interface on a second port as well: the
// address, typed bare or with the first port, is moved to the second one.
TEST_F(CameraListBareAddressTest, AddressMovesToTheSecondWebPort)
{
    camtest::CamsimProcess sim(
        1, {"--address", "127.0.4.11", "--shared-ports", "--admin", "Root:"});
    Start(sim);
    const std::string ip = sim.Camera(0).ip;
    const BoundPort held;  // camsim binds it itself
    const int second = held.Port();
    kcam::CameraClient open;
    open.SetServerAddress(ip);
    ASSERT_TRUE(open.GetConfig());
    ASSERT_TRUE(open.SetConfigValue("SysPortFlag", 1));
    ASSERT_TRUE(open.SetConfigValue("SysWebServerPort", second));
    ASSERT_TRUE(open.SetConfig(1, 0));
    ASSERT_TRUE(sim.WaitRestarts(0, 1));

    const std::string moved = ip + ":" + std::to_string(second);
    for (const std::string& typed : {ip, sim.Camera(0).Address()}) {
        SCOPED_TRACE(typed);
        RealCam cam;
        Box box;
        box.text = typed;
        AddCamLogic logic = Add(cam, box);
        ASSERT_TRUE(logic.Add());
        EXPECT_EQ(logic.members.IPAddress, moved);
        EXPECT_EQ(box.text, moved);
        EXPECT_TRUE(logic.members.IsAdmin);
        RealCam at;
        at.cam.ServerAddress(logic.members.IPAddress);
        EXPECT_EQ(at.cam.ProbeServer(), -1);
    }
    EXPECT_EQ(login.shown, 0);
}

// A protected server that answers at its listed address: the search window
// has no login, so the prompt learns the administrator's name from the
// server and asks the server whether the typed password is that account's.
TEST_F(CameraListBareAddressTest, ChangeOfAServerAnsweringAtItsAddress)
{
    camtest::CamsimProcess sim(
        3, {"--address", "127.0.4.21", "--shared-ports", "--admin", "Boss:pw9"});
    Start(sim);
    SearchWindow w(login);
    w.browse.Search();
    ASSERT_EQ(w.list.Count(), 3);

    // Cancel at the prompt: no w.change.
    w.list.selected = 0;
    w.browse.ChangeIPAddress();
    EXPECT_EQ(w.password.shown, 1);
    EXPECT_EQ(w.change.shown, 0);

    w.list.selected = 1;
    w.password.entries = {"secret", "pw9"};
    w.change.newAddress = "127.0.4.40";
    AwaitRestart(sim, 1);
    w.browse.ChangeIPAddress();
    EXPECT_EQ(w.password.shown, 2);
    EXPECT_EQ(w.password.verdicts, (std::vector<bool> {false, true}));
    EXPECT_EQ(login.shown, 0) << "not the path by MAC address";
    EXPECT_EQ(w.change.shown, 1);
    EXPECT_TRUE(w.change.logic.members.Success);
    ASSERT_EQ(w.list.Count(), 3);
    ASSERT_GE(w.list.selected, 0);
    EXPECT_EQ(w.list.Cell(w.list.selected, 2), "127.0.4.40");
    EXPECT_EQ(w.list.Cell(w.list.selected, 1), MacHex(sim.Camera(1)));
    EXPECT_EQ(sim.State(0)["restarts"].toInt(), 0);
}

// The new address is probed first: one where a server already answers is
// refused before anything is sent; a free one is sent.
TEST_F(CameraListBareAddressTest, ChangeToAnAddressThatAnswersIsRefused)
{
    camtest::CamsimProcess sim(2, {"--address", "127.0.4.31", "--shared-ports"});
    Start(sim);
    ChangeIPByLogic change;
    change.newAddress = sim.Camera(1).ip;
    EXPECT_TRUE(change.Ask(sim.Camera(0).ip, MacHex(sim.Camera(0))).Cancel);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, sim.Camera(1).ip + "\r\nGeneral:str_Msg3");
    EXPECT_EQ(change.boxes.selected, std::vector<ChangeIPField> {ChangeIPField::IPAddress});
    EXPECT_FALSE(change.logic.members.Success);

    // Nobody at this one: the change goes out (and this server, whose
    // administrator nobody logged in as, refuses it).
    change.newAddress = "127.0.4.39";
    EXPECT_FALSE(change.Ask(sim.Camera(0).ip, MacHex(sim.Camera(0))).Cancel);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].prompt, "frmChangeIPAddress:str_frmChangeIPAddress_Msg6");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(sim.State(i)["restarts"].toInt(), 0);
}

}  // namespace
