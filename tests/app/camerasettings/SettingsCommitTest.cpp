// Apply and OK: the order of the commit, which send the change masks choose,
// and what happens when the server does not take the settings.

#include "tests/app/camerasettings/ExchangeFixture.h"

#include <gtest/gtest.h>

namespace kestrum::camerasettings::testing {
namespace {

class Commit : public ExchangeFixture {
protected:
    Commit()
    {
        Load();
        Live().ClearCalls();
        preview.ClearCalls();
        dialog.ClearLog();
    }

    void Click(bool ok) { ok ? exchange.cmdOK_Click() : exchange.cmdApply_Click(); }
};

TEST_F(Commit, TheMasksChooseOneSend)
{
    struct Case {
        const char* what;
        std::int32_t groups, subGroups;
        std::string send;  // empty: nothing is sent
        bool progress;
        std::vector<int> waits;
    } cases[] = {
        {"full and group changes", 2 | 4, 1, "SetConfig(1,0)", true, {3000}},
        {"group changes", 4, 5, "SetConfig(2,5)", false, {3000, 3000}},
        {"nothing changed", 0, 0, "", false, {3000}},
    };
    for (const bool ok : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ok ? " (OK)" : " (Apply)"));
            Load();
            Live().ClearCalls();
            dialog.ClearLog();
            sleeper = rt::FakeSleeper();
            dialog.ChangedGroups = c.groups;
            dialog.ChangedSubGroups = c.subGroups;
            dialog.Cancel = true;

            Click(ok);

            const auto sends = Live().CallsOf("SetConfig");
            EXPECT_EQ(sends,
                c.send.empty() ? std::vector<std::string> {} : std::vector<std::string> {c.send});
            const bool progressShown = std::count(dialog.Log().begin(), dialog.Log().end(),
                                           "ShowProgress str_frmProperty_reboot 25000") == 1;
            EXPECT_EQ(progressShown, c.progress);
            std::vector<int> waits = c.waits;
            if (ok)
                waits.front() = 3000;
            else
                waits.front() = 1000;
            if (!ok)
                waits.push_back(3000);  // after the reload
            EXPECT_EQ(sleeper.Waits(), waits);
            EXPECT_EQ(dialog.ChangedGroups, 0);
            EXPECT_EQ(dialog.ChangedSubGroups, 0);
            EXPECT_EQ(dialog.Cancel, !ok);
            EXPECT_EQ(dialog.Hidden(), ok);
            EXPECT_EQ(preview.Count("CheckConnection") > 0, true);
            // Apply reads the server again; OK leaves that to the opener.
            EXPECT_EQ(Live().Count("GetConfig"), ok ? 0 : 1);
        }
    }
}

TEST_F(Commit, ARefusedSendIsReportedAndNothingIsMarkedClean)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Apply");
        Load();
        Live().ClearCalls();
        dialog.ClearLog();
        Live().Answer("SetConfig", kcom::Variant(std::int16_t(0)));
        dialog.ChangedGroups = 4;
        dialog.ChangedSubGroups = 2;
        dialog.Cancel = true;
        dialog.Type("txtSysAdminPassword", "newpass");
        dialog.Type("txtSysAdminPasswordConfirm", "newpass");
        SetCamText(kRow, SysName, "Gate");
        SetCamText(kRow, SysLocation, "Yard");
        dialog.Type("txtSysName", "Refused name");
        dialog.Type("txtSysLocation", "Refused place");
        dialog.Type("txtHour", "11");
        preview.ClearCalls();
        const std::size_t shown = boxes.Shown().size();

        Click(ok);

        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().prompt, "127.0.0.1:8080\r\nstr_frmProperty_Msg63");
        EXPECT_EQ(boxes.Shown().back().title, "Kestrum");
        EXPECT_EQ(dialog.ChangedGroups, 4);
        EXPECT_EQ(dialog.ChangedSubGroups, 2);
        EXPECT_FALSE(dialog.Hidden());
        EXPECT_TRUE(dialog.Cancel);
        EXPECT_EQ(Live().Count("GetConfig"), 0);
        // The record keeps the login, name and location the server still has.
        EXPECT_EQ(CamText(kRow, LoginUser), "Admin");
        EXPECT_EQ(CamText(kRow, LoginPassword), "stored");
        EXPECT_EQ(CamText(kRow, SysName), "Gate");
        EXPECT_EQ(CamText(kRow, SysLocation), "Yard");
        // Nor was the clock set: nothing of the settings was taken.
        EXPECT_EQ(preview.Count("SetDateTime"), 0);
        Live().Answer("SetConfig", kcom::Variant(std::int16_t(-1)));
    }
}

// The clock goes to the server by a call of its own: a server that took the
// settings but not the clock has the settings all the same, and when they
// carried a new administrator password it now holds only the new one.
TEST_F(Commit, ARefusedClockIsReportedWithoutUndoingTheTakenSettings)
{
    struct Case {
        const char* what;
        std::int32_t groups, subGroups;
        bool progress;
    } cases[] = {
        {"full write", 2, 0, true},
        {"group write", 4, 2, false},
    };
    for (const bool ok : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ok ? " (OK)" : " (Apply)"));
            Load();
            Live().ClearCalls();
            preview.ClearCalls();
            dialog.ClearLog();
            SetCamText(kRow, LoginPassword, "stored");
            preview.Answer("SetDateTime", kcom::Variant(std::int16_t(0)));
            preview.Answer("LoginStoredPassword", kcom::Variant("ha1-of-pw2"));
            dialog.Type("txtHour", "11");
            dialog.Type("txtSysAdminPassword", "pw2");
            dialog.Type("txtSysAdminPasswordConfirm", "pw2");
            dialog.ChangedGroups = c.groups;
            dialog.ChangedSubGroups = c.subGroups;
            dialog.Cancel = true;
            const std::size_t shown = boxes.Shown().size();

            Click(ok);

            ASSERT_EQ(boxes.Shown().size(), shown + 1);
            EXPECT_EQ(boxes.Shown().back().prompt, "127.0.0.1:8080\r\nstr_frmProperty_Msg77");
            EXPECT_EQ(boxes.Shown().back().Icon(), vbExclamation);
            EXPECT_EQ(boxes.Shown().back().title, "Kestrum");
            EXPECT_EQ(preview.Count("SetDateTime"), 1);
            const bool progressShown = std::count(dialog.Log().begin(), dialog.Log().end(),
                                           "ShowProgress str_frmProperty_reboot 25000") == 1;
            EXPECT_EQ(progressShown, c.progress);
            EXPECT_EQ(dialog.ChangedGroups, 0);
            EXPECT_EQ(dialog.ChangedSubGroups, 0);
            EXPECT_EQ(dialog.Cancel, !ok);
            EXPECT_EQ(dialog.Hidden(), ok);
            EXPECT_EQ(CamText(kRow, LoginPassword), "ha1-of-pw2");
            EXPECT_EQ(preview.Value("LoginPlainPassword"), "pw2");
            preview.Answer("SetDateTime", kcom::Variant(std::int16_t(-1)));
        }
    }
}

TEST_F(Commit, AServerThatDoesNotComeBackAfterAFullWriteIsReported)
{
    dialog.ChangedGroups = 2;
    dialog.Type("txtSysAdminPassword", "pw2");
    dialog.Type("txtSysAdminPasswordConfirm", "pw2");
    preview.Answer("LoginStoredPassword", kcom::Variant("ha1-of-pw2"));
    dialog.onProgress = [this](
                            int) { Live().Answer("ProbeServer", kcom::Variant(std::int16_t(0))); };
    exchange.cmdOK_Click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].prompt, "127.0.0.1:8080\r\nstr_frmProperty_Msg70");
    EXPECT_EQ(dialog.ChangedGroups, 2);
    EXPECT_FALSE(dialog.Hidden());
    // The server took the new password: the record keeps it for the next login.
    EXPECT_EQ(CamText(kRow, LoginPassword), "ha1-of-pw2");
}

// A full write that leaves the address to DHCP: after the restart the
// server is looked for by its MAC address first; one the search does not find
// (another subnet, behind the proxy) is looked for at its old address, where
// only the camera's own MAC counts, and a server at neither place is reported
// as not back. The search gives the host: the record keeps its port.
TEST_F(Commit, AServerOnDHCPIsLookedForByItsMACAfterAFullWrite)
{
    struct Case {
        const char* what;
        std::string foundMac;
        bool answersAtOldAddress;
        std::string record;  // SysIPAddress afterwards
        bool reported;
        std::string oldAddressMac = "0.128.240.0.0.3";  // of what answers there
        std::string recordMac = "0.128.240.0.0.3";
    } cases[] = {
        {"found at a new address", "0.128.240.0.0.3", false, "127.0.0.7:8080", false},
        {"not found, back at the old address", "0.128.240.0.0.9", true, "127.0.0.1:8080", false},
        {"not found anywhere", "0.128.240.0.0.9", false, "127.0.0.1:8080", true},
        {"not found, another server at the old address", "0.128.240.0.0.9", true, "127.0.0.1:8080",
            true, "0.128.240.0.0.9"},
        // A record that has not learnt its server's MAC cannot tell.
        {"no MAC to tell by, a server at the old address", "0.128.240.0.0.9", true,
            "127.0.0.1:8080", false, "0.128.240.0.0.9", "0.0.0.0.0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCamText(kRow, SysIPAddress, "127.0.0.1:8080");
        SetCamText(kRow, SysMACAddress, c.recordMac);
        Load();
        Live().ClearCalls();
        dialog.SetValue("optAutomaticAssign", true);
        dialog.SetValue("optDHCP", true);
        dialog.ChangedGroups = 2;
        Live().Answer("InfoCount", kcom::Variant(std::int16_t(1)));
        // Index -1 is the server that answered the probe: the camera until
        // its restart.
        bool restarted = false;
        Live().On("InfoMACAddress", [this, &c, &restarted](std::vector<VARIANT*>&) {
            if (Live().Value("InfoIndex") != "-1")
                return kcom::Variant(c.foundMac);
            return kcom::Variant(restarted ? c.oldAddressMac : std::string("0.128.240.0.0.3"));
        });
        Live().Answer("InfoIPAddress", kcom::Variant("127.0.0.7"));
        dialog.onProgress = [this, &c, &restarted](int) {
            restarted = true;
            Live().Answer(
                "ProbeServer", kcom::Variant(std::int16_t(c.answersAtOldAddress ? -1 : 0)));
        };
        dialog.Cancel = true;
        const std::size_t shown = boxes.Shown().size();

        exchange.cmdOK_Click();

        EXPECT_EQ(Live().Count("SearchServers"), 1);
        EXPECT_EQ(CamText(kRow, SysIPAddress), c.record);
        ASSERT_EQ(boxes.Shown().size(), shown + (c.reported ? 1 : 0));
        if (c.reported) {
            EXPECT_EQ(boxes.Shown().back().prompt, "127.0.0.1:8080\r\nstr_frmProperty_Msg70");
        }
        EXPECT_EQ(dialog.ChangedGroups, c.reported ? 2 : 0);
        EXPECT_EQ(dialog.Cancel, c.reported);
        Live().Answer("ProbeServer", kcom::Variant(std::int16_t(-1)));
        Live().Forget("InfoMACAddress");
        Live().Answer("InfoMACAddress", kcom::Variant("0.128.240.0.0.3"));
        SetCamText(kRow, SysMACAddress, "0.128.240.0.0.3");
    }
}

TEST_F(Commit, AChangedAddressIsConfirmedAndTheRecordFollowsIt)
{
    struct Case {
        const char* what;
        int answer;
        std::string record;
    } cases[] = {
        {"confirmed: the record keeps its port", vbOK, "10.0.0.5:8080"},
        {"cancelled: the loaded address goes back", vbCancel, "127.0.0.1:8080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetCamText(kRow, SysIPAddress, "127.0.0.1:8080");
        Load();
        dialog.Type("txtSysIPAddress", "10.0.0.5");
        dialog.ChangedGroups = 2;
        // Nothing answers at the new address until the server has moved there.
        bool moved = false;
        Live().On("ProbeServer", [this, &moved](std::vector<VARIANT*>&) {
            const bool there = Live().Value("ServerAddress") == "10.0.0.5";
            return kcom::Variant(std::int16_t(there && !moved ? 0 : -1));
        });
        dialog.onProgress = [&moved](int) { moved = true; };
        boxes.SetNextAnswer(c.answer);
        const std::size_t shown = boxes.Shown().size();

        exchange.cmdApply_Click();

        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown()[shown].prompt, "Do you chang the IPAdderss 10.0.0.5 ?");
        EXPECT_EQ(boxes.Shown()[shown].buttons, vbOKCancel + vbExclamation);
        EXPECT_EQ(boxes.Shown()[shown].title, "Kestrum");
        EXPECT_EQ(CamText(kRow, SysIPAddress), c.record);
        EXPECT_EQ(dialog.ChangedGroups, 0);
        Live().Forget("ProbeServer");
        Live().Answer("ProbeServer", kcom::Variant(std::int16_t(-1)));
    }
}

TEST_F(Commit, APasswordThatDiffersFromItsConfirmationStopsTheCommit)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Apply");
        dialog.Type("txtSysAdminPassword", "secret1");
        dialog.Type("txtSysAdminPasswordConfirm", "secret2");
        dialog.SelectTab("Image");
        dialog.ChangedGroups = 2;
        const std::size_t shown = boxes.Shown().size();
        Click(ok);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        const auto& box = boxes.Shown().back();
        EXPECT_EQ(box.prompt, "str_frmProperty_Msg50\r\nstr_frmProperty_Msg17");
        EXPECT_EQ(box.Icon(), ok ? vbCritical : 0);
        EXPECT_EQ(box.title, "Kestrum");
        EXPECT_EQ(dialog.SelectedTab(), "General");
        EXPECT_EQ(dialog.Text("txtSysAdminPasswordConfirm"), "");
        EXPECT_EQ(dialog.Focused(), "txtSysAdminPassword");
        EXPECT_EQ(dialog.ChangedGroups, 2);
        EXPECT_EQ(Live().Count("SetConfig"), 0);
    }
}

TEST_F(Commit, AFailedValidationLeavesEverythingAsItWas)
{
    dialog.Type("txtLimitTime", "99");
    dialog.ChangedGroups = 2;
    dialog.Cancel = false;
    exchange.cmdOK_Click();
    EXPECT_TRUE(dialog.Cancel);
    EXPECT_FALSE(dialog.Hidden());
    EXPECT_EQ(Live().Count("SetConfig"), 0);
    EXPECT_EQ(CamLong(kRow, AVIFileTime), 20);
}

TEST_F(Commit, ANewAdministratorLoginReachesTheRecordAndThePreview)
{
    dialog.Type("txtSysAdminID", "Boss");
    dialog.Type("txtSysAdminPassword", "pw2");
    dialog.Type("txtSysAdminPasswordConfirm", "pw2");
    dialog.ChangedGroups = 2;
    SetCamText(kRow, LoginUser, "Admin");
    preview.Answer("LoginStoredPassword", kcom::Variant("ha1-of-boss"));
    exchange.cmdOK_Click();
    EXPECT_EQ(CamText(kRow, LoginUser), "Boss");
    EXPECT_EQ(CamText(kRow, LoginPassword), "ha1-of-boss");
    EXPECT_EQ(preview.Value("LoginUserName"), "Boss");
    // The live control sends with the account the server has, then takes the new one.
    const auto calls = Live().Calls();
    const auto send = std::find(calls.begin(), calls.end(), "SetConfig(1,0)");
    ASSERT_NE(send, calls.end());
    EXPECT_NE(std::find(send, calls.end(), "LoginUserName=Boss"), calls.end());
}

// A renamed administrator: only the record that logs in as the
// administrator follows it; one that logs in with a user account keeps that
// account and its password, and no administrator password reaches it.
TEST_F(Commit, ARenamedAdministratorIsFollowedOnlyByTheAdministratorsRecord)
{
    struct Case {
        const char* user;
        std::string password;  // LoginPassword before
        std::string afterUser, afterPassword;
    } cases[] = {
        {"operator", "ha1-of-operator", "operator", "ha1-of-operator"},
        {"Admin", "stored", "Boss", "ha1-of-boss"},
    };
    for (const bool ok : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.user) + (ok ? " (OK)" : " (Apply)"));
            server.keys["SysAdminID"] = std::string("Admin");  // as before the case before
            Load();
            SetCamText(kRow, LoginUser, c.user);
            SetCamText(kRow, LoginPassword, c.password);
            dialog.Type("txtSysAdminID", "Boss");
            dialog.Type("txtSysAdminPassword", "pw2");
            dialog.Type("txtSysAdminPasswordConfirm", "pw2");
            dialog.ChangedGroups = 2;
            preview.Answer("LoginStoredPassword", kcom::Variant("ha1-of-boss"));
            const std::size_t shown = boxes.Shown().size();

            Click(ok);

            EXPECT_EQ(boxes.Shown().size(), shown);
            EXPECT_EQ(CamText(kRow, LoginUser), c.afterUser);
            EXPECT_EQ(CamText(kRow, LoginPassword), c.afterPassword);
            // The dialog's preview works as the administrator all the same.
            EXPECT_EQ(preview.Value("LoginUserName"), "Boss");
            EXPECT_EQ(preview.Value("LoginPlainPassword"), "pw2");
        }
    }
}

// Only the record that logs in as the administrator takes the new
// administrator password; one that logs in with a user account keeps its own.
TEST_F(Commit, ANewAdministratorPasswordReachesOnlyTheAdministratorsRecord)
{
    struct Case {
        const char* user;
        std::string password;  // LoginPassword after OK
    } cases[] = {
        {"operator", "ha1-of-operator"},
        {"Admin", "ha1-of-the-new-password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        Load();  // the server has the password of the case before
        const std::string typed = dialog.FirstPwd + "2";
        SetCamText(kRow, LoginUser, c.user);
        SetCamText(
            kRow, LoginPassword, c.user == std::string("Admin") ? "stored" : "ha1-of-operator");
        dialog.Type("txtSysAdminPassword", typed);
        dialog.Type("txtSysAdminPasswordConfirm", typed);
        dialog.ChangedGroups = 2;
        preview.Answer("LoginStoredPassword", kcom::Variant("ha1-of-the-new-password"));
        const std::size_t shown = boxes.Shown().size();
        exchange.cmdOK_Click();
        EXPECT_EQ(boxes.Shown().size(), shown);
        EXPECT_EQ(CamText(kRow, LoginUser), c.user);
        EXPECT_EQ(CamText(kRow, LoginPassword), c.password);
        EXPECT_EQ(preview.Value("LoginPlainPassword"), typed);
    }
}

TEST_F(Commit, AnAutomaticAddressIsFoundAgainByTheMAC)
{
    dialog.SetValue("optAutomaticAssign", true);
    dialog.SetValue("optBOOTP", true);
    Live().Answer("InfoCount", kcom::Variant(std::int16_t(2)));
    Live().Answer(
        "InfoMACAddress", {kcom::Variant("0.128.240.0.0.9"), kcom::Variant("0.128.240.0.0.3")});
    Live().Answer("InfoIPAddress", kcom::Variant("127.0.0.7"));
    exchange.cmdOK_Click();
    EXPECT_EQ(Live().Count("SearchServers"), 1);
    // The search gives the host; the record keeps the port it reaches the server on.
    EXPECT_EQ(CamText(kRow, SysIPAddress), "127.0.0.7:8080");
}

TEST_F(Commit, ApplyPlaysThePreviewAgainOnTheImageTabAndMarksTheProfile)
{
    for (const std::string tab : {"Image", "General"}) {
        SCOPED_TRACE(tab);
        preview.ClearCalls();
        dialog.SelectTab(tab);
        dialog.RecordingDirty = true;
        mainWindow.configDirty = false;
        exchange.cmdApply_Click();
        EXPECT_EQ(preview.Count("Play"), tab == "Image" ? 1 : 0);
        EXPECT_TRUE(mainWindow.configDirty);
        EXPECT_FALSE(dialog.RecordingDirty);
    }
}

}  // namespace
}  // namespace kestrum::camerasettings::testing
