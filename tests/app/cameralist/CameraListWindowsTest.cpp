// The add-camera dialog and the LAN search window as the operator uses them,
// offscreen, against simulated servers.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/cameralist/CameraListWindows.h"
#include "app/cameralist/frmAddCam.h"
#include "app/cameralist/frmBrowseCam.h"
#include "app/cameralist/frmCheckPassword.h"
#include "app/cameralist/frmLoginCam.h"
#include "app/cameraview/frmCam.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/camera/CameraClient.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/MsgBox.h"
#include "tests/app/cameralist/CameraListFakes.h"
#include "platform/runtime/Clock.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/FakeGif89a.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/Camsim.h"
#include "tests/app/mainwindow/FakeSettingsFile.h"
#include "tests/platform/ui/TitleFits.h"
#include "tests/platform/ui/UiTestApp.h"

using namespace kestrum;
using namespace kestrum::cameralist;
using namespace kestrum::testing;

namespace {

class CameraListWindowsTest : public ProgramFixture {
protected:
    // Declared ahead of the other members because Qt needs its application object before a widget
    // is built.
    QApplication& app = UiTestApp();
    rt::FakeSleeper sleeper;
    // Refers to the sleeper above, so it must be declared after it: it is then built later and
    // destroyed earlier.
    rt::ScopedSleeper scopedSleeper {sleeper};
    KeyTexts lang;
    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes boxes;

    void SetUp() override
    {
        // Gives the windows a real control together with its dispatch interface. The parent widget
        // is handed to the control, and nothing here deletes it.
        auto makeCam = [](QWidget* parent) {
            auto* control = new kcam::Gif89aControl(parent);
            return CamSlot {control, control->Dispatch()};
        };
        // The second service is the callback for ending the program; reaching it in these tests
        // counts as a failure.
        BindCameraListWindows(
            CameraListWindowServices {makeCam, [] { FAIL() << "program ended"; }});
    }
    void TearDown() override
    {
        // A form keeps its state between showings, so a loaded one would carry its results and
        // texts into the next test. This also runs when a test has already unloaded a form, as the
        // title test does with the add dialog.
        kui::Forms::Unload<frmBrowseCam>();
        kui::Forms::Unload<frmAddCam>();
    }
};

template <class Window>
void ExpectTitleFits(const char* language)
{
    // The window is built, measured and unloaded within one call, so the next language meets a
    // newly built window and not one holding the earlier title.
    Window& window = kui::Forms::Get<Window>();
    // An empty title would fit any width, so the width check alone could pass without proving
    // anything.
    EXPECT_FALSE(window.windowTitle().isEmpty());
    EXPECT_TRUE(TitleFits(window)) << language << " " << window.objectName().toStdString();
    kui::Forms::Unload<Window>();
}

TEST_F(CameraListWindowsTest, PromptsAreWideEnoughForTheirTitlesInEveryLanguage)
{
    for (const char* language : {"english", "japanese"}) {
        auto table = std::make_shared<kestrum::test::FakeSettingsFile>();
        // KESTRUM_SOURCE_DIR must name the source root. When it is unset, the path starts at
        // "/data/lang" and the table is looked for in the wrong place.
        table->SetFilename(
            qgetenv("KESTRUM_SOURCE_DIR").toStdString() + "/data/lang/" + language + ".ini");
        table->Load();
        // The table has to be loaded and installed before a window is built, since the windows
        // take their titles from it.
        LanguageTable = table;
        LanguageConfig = language;
        ExpectTitleFits<frmCheckPassword>(language);
        ExpectTitleFits<frmLoginCam>(language);
        ExpectTitleFits<frmAddCam>(language);
    }
}

TEST_F(CameraListWindowsTest, BrowseFillsTheAddressAndKeepsItsResults)
{
    camtest::CamsimProcess sim(16, {"--address", "127.0.1.1", "--distinct-addresses"});
    // The loopback network's broadcast address keeps the search on this machine, away from real
    // cameras on the LAN.
    kcam::CameraClient::SetSearchTarget("127.255.255.255", sim.SearchPort());
    frmAddCam& add = kui::Forms::Get<frmAddCam>();
    // Texts come back as form and key here, so the check does not depend on a language's wording.
    EXPECT_EQ(add.windowTitle().toStdString(), "frmAddCam:str_frmAddCam_Title");
    EXPECT_FALSE(add.cmdAdd->isEnabled());
    // "1" is no complete address, yet it enables the button: enabling depends on there being text,
    // not on its form.
    add.txtIPAddress->setText("1");
    EXPECT_TRUE(add.cmdAdd->isEnabled());
    add.txtIPAddress->clear();
    EXPECT_FALSE(add.cmdAdd->isEnabled());

    // Registered before the click, because the click opens the modal window and comes back after
    // this handler has closed it.
    modals.OnNextModal([](kui::Form& form) {
        auto& browse = dynamic_cast<frmBrowseCam&>(form);
        EXPECT_FALSE(browse.cmdAdd->isEnabled());
        browse.cmdSearch_Click();
        // The search has finished when the click handler returns, so the rows can be counted at
        // once. A failed ASSERT leaves this lambda, not the whole test.
        ASSERT_EQ(browse.list->Model().ListCount(), 16);
        browse.list->Model().UserSelect(6);
        EXPECT_TRUE(browse.cmdAdd->isEnabled());
        EXPECT_TRUE(browse.cmdChangeIPAddress->isEnabled());
        browse.cmdAdd_Click();
    });
    add.cmdBrowse_Click();
    EXPECT_EQ(add.txtIPAddress->text().toStdString(), "127.0.1.7");
    EXPECT_TRUE(add.cmdAdd->isEnabled());

    // Shown again: the last results and selection, no new search.
    sim.Command(2, "offline");
    // With one server now offline, a new search could not find all sixteen. Still seeing 16 rows
    // shows that the earlier results were kept.
    modals.OnNextModal([](kui::Form& form) {
        auto& browse = dynamic_cast<frmBrowseCam&>(form);
        EXPECT_EQ(browse.list->Model().ListCount(), 16);
        EXPECT_EQ(browse.list->Model().SelectedIndex(), 6);
        EXPECT_TRUE(browse.cmdAdd->isEnabled());
        browse.cmdCancel_Click();
    });
    add.txtIPAddress->setText("10.1.1.1");
    add.cmdBrowse_Click();
    EXPECT_EQ(add.txtIPAddress->text().toStdString(), "10.1.1.1") << "Cancel takes nothing";
    ASSERT_EQ(modals.Shown().size(), 2u);

    // The close box only hides the dialog, as Cancel does.
    add.Show();
    add.close();
    EXPECT_TRUE(kui::Forms::IsLoaded<frmAddCam>());
    EXPECT_FALSE(add.isVisible());
    EXPECT_TRUE(add.Members().Cancel);
    EXPECT_EQ(add.txtIPAddress->text().toStdString(), "10.1.1.1");
}

// The LAN search's administrator prompt, shown as the search window shows it,
// at a server that lets its administrator in whatever the password (it has
// none): any text typed is refused, the empty entry opens the change.
TEST_F(CameraListWindowsTest, SearchPromptTakesOnlyTheEmptyEntryWhereAnyPasswordIsLetIn)
{
    FakeGif89a probe;
    probe.Answer("ProbeServer", kcom::Variant(std::int16_t {-1}));
    probe.Answer("InfoAdminID", kcom::Variant("admin"));
    // The control gives the MAC as decimal parts and the list shows it in hexadecimal: 128 is 80
    // and 240 is F0, which matches the row below.
    probe.Answer("InfoMACAddress", kcom::Variant("0.128.240.0.0.1"));
    // Level 2 is short of the full access of 3, so the address change has to go through the
    // administrator prompt.
    probe.Answer("AccessLevel", kcom::Variant(std::int16_t {2}));
    // The same level 3 for every password is what makes a typed password prove nothing at this
    // server.
    probe.Answer("VerifyLogin", kcom::Variant(std::int16_t {3}));
    FakeResultList list;
    list.rows = {{"Camera 1", "00 80 F0 00 00 01", "127.0.0.1"}};
    list.selected = 0;
    FakeLoginPrompt login;
    CheckPasswordPrompt prompt {[]() -> QWidget* { return nullptr; }};
    // Counts its openings, which shows whether the prompt let the change go on. Its empty answer
    // is enough, as the test ends there.
    struct : IChangeIPDialog {
        int shown = 0;
        ChangeIPAnswer Ask(const std::string&, const std::string&) override
        {
            ++shown;
            return {};
        }
    } change;
    BrowseCamLogic browse(BrowseCamServices {probe.Cam(), list, prompt, login, change});

    bool stayedOpen = false;
    modals.OnNextModal([&stayedOpen](kui::Form& form) {
        auto& check = dynamic_cast<frmCheckPassword&>(form);
        check.txtPassword->setText("guess");
        check.cmdOK_Click();
        // Read inside the handler, between the two OK clicks, because after the command the window
        // has closed in either case.
        stayedOpen = check.isVisible();
        check.txtPassword->clear();
        check.cmdOK_Click();
    });
    browse.ChangeIPAddress();
    EXPECT_TRUE(stayedOpen);
    // One box for two OK clicks: "guess" was refused with a message and the empty entry was
    // accepted without one.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "frmCheckPassword:str_frmCheckPassword_Msg1");
    EXPECT_EQ(boxes.Shown()[0].Icon(), vbCritical);
    EXPECT_EQ(modals.Unanswered(), 0);
    EXPECT_EQ(change.shown, 1);
    EXPECT_EQ(login.shown, 0);
}

// A search answer whose MAC text is no MAC address (seven parts would show
// as the MAC of another device) is passed over; the rows after it still
// lead to their own servers.
TEST_F(CameraListWindowsTest, SearchPassesOverAServerWhoseMacIsNone)
{
    // The second text has seven parts and the fourth starts with 256, which no byte can hold.
    // Servers 0, 2 and 4 remain, so from the second row on, list rows and server indexes differ.
    const std::vector<std::string> macs = {"0.128.240.0.0.1", "0.64.26.1.171.255.9",
        "0.128.240.0.0.3", "256.0.0.0.0.4", "0.64.26.1.171.255"};
    FakeGif89a control;
    control.Answer("InfoCount", kcom::Variant(std::int32_t {5}));
    // The answers below follow the index last written to the control. A property read before the
    // right index is set therefore gives another server's value.
    const auto server = [&control] { return std::stoi(control.Value("InfoIndex")); };
    control.On("InfoMACAddress", [&](std::vector<VARIANT*>&) {
        return kcom::Variant(macs.at(static_cast<std::size_t>(server())));
    });
    control.On("InfoIPAddress", [&](std::vector<VARIANT*>&) {
        return kcom::Variant("127.0.5." + std::to_string(server() + 1));
    });
    control.On("InfoServerName", [&](std::vector<VARIANT*>&) {
        return kcom::Variant("Camera " + std::to_string(server() + 1));
    });
    FakeResultList list;
    FakePasswordPrompt prompt;
    FakeLoginPrompt login;
    struct : IChangeIPDialog {
        ChangeIPAnswer Ask(const std::string&, const std::string&) override { return {}; }
    } change;
    BrowseCamLogic browse(BrowseCamServices {control.Cam(), list, prompt, login, change});

    browse.Search();
    using Row = std::array<std::string, 3>;
    // The gaps in the names and addresses show which servers were skipped; the kept rows close up
    // without blank lines.
    EXPECT_EQ(list.rows,
        (std::vector<Row> {{"Camera 1", "00 80 F0 00 00 01", "127.0.5.1"},
            {"Camera 3", "00 80 F0 00 00 03", "127.0.5.3"},
            {"Camera 5", "00 40 1A 01 AB FF", "127.0.5.5"}}));
    for (const int row : {0, 1, 2}) {
        list.selected = row;
        ASSERT_TRUE(browse.Add());
        EXPECT_EQ(browse.members.IPAddress, list.Cell(row, 2));
        // Row 2 belongs to server 4, hence twice the row number. The member holds the control's
        // decimal text, not the hexadecimal text shown in the list.
        EXPECT_EQ(browse.members.MACAddress, macs.at(static_cast<std::size_t>(2 * row)));
    }

    // The address change binds the control to the listed server too.
    control.Answer("ProbeServer", kcom::Variant(std::int16_t {-1}));
    control.Answer("AccessLevel", kcom::Variant(std::int16_t {3}));
    // Drops the calls made by the search and by the three adds, so that the list below holds the
    // address change alone.
    control.ClearCalls();
    list.selected = 2;
    browse.ChangeIPAddress();
    // Row 2 must bind to the fifth server's MAC. Using the row as a server index would have given
    // 0.128.240.0.0.3.
    EXPECT_EQ(control.CallsOf("ServerMACAddress"),
        (std::vector<std::string> {
            "ServerMACAddress=0.64.26.1.171.255", "ServerMACAddress=0.64.26.1.171.255"}));
}

}  // namespace
