// The options dialog's checks and what OK stores, in memory and in main.ini.

#include "app/program/CamAccess.h"
#include "tests/app/mainwindow/MainWindowFakes.h"
#include "app/mainwindow/OptionsLogic.h"
#include "app/mainwindow/ProxyPort.h"

namespace kestrum::test {
namespace {

// Gives the options code a language table whose texts are their own short keys, and a fake
// main.ini whose entries and save failures the tests control.
class OptionsLogicTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        auto lang = std::make_shared<FakeSettingsFile>();
        // substr(15) cuts off "str_frmOptions_", which is 15 characters long, so
        // "str_frmOptions_Msg3" gets the text "Msg3". The cases can then look for that key without
        // depending on a translation.
        for (const char* key : {"str_frmOptions_Msg1", "str_frmOptions_Msg2", "str_frmOptions_Msg3",
                 "str_frmOptions_Msg4", "str_frmOptions_Msg5"})
            lang->EntryCreateOrReplace(
                "frmOptions", key, CamValue(std::string(key).substr(15)), {});
        LanguageTable = lang;
        ini.SetFilename(Path("main.ini"));
    }

    // These fields pass every check of ValidateOptions, so a case that spoils one field can only
    // fail because of that field.
    static OptionsFields Valid()
    {
        OptionsFields f;
        f.UserName = "admin";
        f.Password = f.Confirm = "secret";
        f.ReservedSpace = "1000";
        f.RecycleTime = "24";
        f.ProxyOn = true;
        f.ProxyHost = "proxy";
        f.ProxyPort = "8080";
        return f;
    }

    FakeSettingsFile ini;
};

TEST_F(OptionsLogicTest, ChecksRunInOrderAndNameTheirField)
{
    // message is a fragment to be found in the text, while focus and tab must match exactly.
    struct Case {
        const char* name;
        void (*change)(OptionsFields&);
        const char* message;  // nullptr: accepted
        const char* focus;
        OptionsTab tab;
    };
    // Fractions are judged after rounding: port 0.4 counts as 0 and gets Msg4, port -0.6 counts as
    // -1 and gets Msg5, and a recycle time of 0.6 counts as 1 and passes. A port that is no number
    // is reported like a blank host, with the focus on the host field.
    const Case cases[] = {
        {"valid", [](OptionsFields&) {}, nullptr, "", TabAccount},
        {"host of blanks", [](OptionsFields& f) { f.ProxyHost = "   "; }, "Msg3", "txtProxyHost",
            TabNetworking},
        {"port not a number", [](OptionsFields& f) { f.ProxyPort = "80a"; }, "Msg3", "txtProxyHost",
            TabNetworking},
        {"port 0", [](OptionsFields& f) { f.ProxyPort = "0"; }, "Msg4", "txtProxyPort",
            TabNetworking},
        {"port 0.4", [](OptionsFields& f) { f.ProxyPort = "0.4"; }, "Msg4", "txtProxyPort",
            TabNetworking},
        // Ports outside 1..65535 are refused with the range, not with the text for 0.
        {"negative port", [](OptionsFields& f) { f.ProxyPort = "-8080"; }, "Msg5", "txtProxyPort",
            TabNetworking},
        {"port -0.6", [](OptionsFields& f) { f.ProxyPort = "-0.6"; }, "Msg5", "txtProxyPort",
            TabNetworking},
        {"port 65536", [](OptionsFields& f) { f.ProxyPort = "65536"; }, "Msg5", "txtProxyPort",
            TabNetworking},
        {"port 70000", [](OptionsFields& f) { f.ProxyPort = "70000"; }, "Msg5", "txtProxyPort",
            TabNetworking},
        {"port 1", [](OptionsFields& f) { f.ProxyPort = "1"; }, nullptr, "", TabAccount},
        {"port 65535", [](OptionsFields& f) { f.ProxyPort = "65535"; }, nullptr, "", TabAccount},
        {"proxy off ignores its fields",
            [](OptionsFields& f) {
                // Both proxy fields are wrong here, so acceptance shows that neither is checked
                // while the proxy is off.
                f.ProxyOn = false;
                f.ProxyHost = "";
                f.ProxyPort = "junk";
            },
            nullptr, "", TabAccount},
        {"empty user", [](OptionsFields& f) { f.UserName = ""; }, "Msg1", "txtUserName",
            TabAccount},
        {"blank user is a name", [](OptionsFields& f) { f.UserName = " "; }, nullptr, "",
            TabAccount},
        {"password mismatch in case", [](OptionsFields& f) { f.Confirm = "Secret"; }, "Msg2",
            "txtPassword", TabAccount},
        {"space 499", [](OptionsFields& f) { f.ReservedSpace = "499"; }, "500 and 5000",
            "txtAVIDiskReservedSpace", TabSystem},
        {"space 5001", [](OptionsFields& f) { f.ReservedSpace = "5001"; }, "500 and 5000",
            "txtAVIDiskReservedSpace", TabSystem},
        {"space 500", [](OptionsFields& f) { f.ReservedSpace = " 500"; }, nullptr, "", TabAccount},
        {"space 5000", [](OptionsFields& f) { f.ReservedSpace = "5000"; }, nullptr, "", TabAccount},
        {"recycle 0", [](OptionsFields& f) { f.RecycleTime = "0"; }, "1 and 240", "txtRecycleTime",
            TabSystem},
        {"recycle 241", [](OptionsFields& f) { f.RecycleTime = "241"; }, "1 and 240",
            "txtRecycleTime", TabSystem},
        {"recycle 0.6", [](OptionsFields& f) { f.RecycleTime = "0.6"; }, nullptr, "", TabAccount},
        {"recycle off still checked",
            [](OptionsFields& f) {
                // Unlike the proxy fields, the recycle time has to be in range even when recycling
                // is off.
                f.UseRecycle = false;
                f.RecycleTime = "";
            },
            "1 and 240", "txtRecycleTime", TabSystem},
        {"proxy checked before the user",
            [](OptionsFields& f) {
                // With two faults at once, the box tells of the port, which fixes the order of the
                // checks.
                f.UserName = "";
                f.ProxyPort = "0";
            },
            "Msg4", "txtProxyPort", TabNetworking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsFields f = Valid();
        c.change(f);
        const auto failure = ValidateOptions(f);
        if (!c.message) {
            EXPECT_FALSE(failure) << failure->message;
            continue;
        }
        // The lines below dereference failure, so the test has to stop here if it is empty.
        ASSERT_TRUE(failure);
        EXPECT_NE(failure->message.find(c.message), std::string::npos) << failure->message;
        EXPECT_EQ(failure->focus, c.focus);
        EXPECT_EQ(failure->tab, c.tab);
        // A password mismatch is the one failure that clears the confirmation, and a bad recycle
        // time the one that sets checkRecycle. The std::string makes this a comparison of text and
        // not of pointers.
        EXPECT_EQ(failure->clearConfirm, std::string(c.focus) == "txtPassword");
        EXPECT_EQ(failure->checkRecycle, std::string(c.focus) == "txtRecycleTime");
    }
    // The range message does not come from the language table, so its full wording is checked
    // once. Text that is no number gets the same message as a number out of range.
    EXPECT_EQ(ValidateOptions([] {
        auto f = Valid();
        f.ReservedSpace = "x";
        return f;
    }())
                  ->message,
        "Invalid value.\r\nThe value should between 500 and 5000.");
}

TEST_F(OptionsLogicTest, TypingRulesKeepTheLastDigits)
{
    // The reserved space keeps its last 4 characters and the recycle time its last 3. A leading
    // blank counts as a character: " 1234" has five and loses the blank, while " 24" has just
    // three and keeps it.
    EXPECT_EQ(ReservedSpaceTyped("12345"), "2345");
    EXPECT_EQ(ReservedSpaceTyped(" 1234"), "1234");
    EXPECT_EQ(ReservedSpaceTyped("1234"), "1234");
    EXPECT_EQ(RecycleTimeTyped("1234"), "234");
    EXPECT_EQ(RecycleTimeTyped(" 24"), " 24");
}

TEST_F(OptionsLogicTest, FieldsShowTheOptionsInWholeHours)
{
    // Memory holds minutes and the dialog shows hours, with the remainder dropped: 90 / 60 gives
    // 1. The recycle time and the reserved space appear with a leading blank, the port without
    // one.
    OverWriteTime = 90;
    DiskReservedSpace = 800;
    OverWriteMode = 0;
    UseOverWrite = 1;
    ProxyFlag = 0;
    // 40000 is above 32767, the largest signed 16-bit value, and must still show as a positive
    // number.
    ProxyPort = 40000;
    const OptionsFields f = OptionsFromProgram();
    EXPECT_EQ(f.RecycleTime, " 1");
    EXPECT_EQ(f.ReservedSpace, " 800");
    EXPECT_TRUE(f.RecycleByTime);
    EXPECT_TRUE(f.UseRecycle);
    EXPECT_FALSE(f.ProxyOn);
    EXPECT_EQ(f.ProxyPort, "40000");
}

TEST_F(OptionsLogicTest, OkStoresOptionsAndWritesEntriesInOrder)
{
    // Rows 0 and 1 are configured. Row 2 lies past the count and is filled only to show that
    // StoreOptions leaves it alone.
    NumOfCamera = 2;
    SetCamLong(0, DriverIndex, 3);
    SetCamLong(1, DriverIndex, 2);
    SetCamLong(2, DriverIndex, 4);
    OptionsFields f = Valid();
    f.UseRecycle = true;
    // 0.6 hours rounds to 1 hour, which is stored as 60 minutes.
    f.RecycleTime = "0.6";
    f.ProxyPort = "40000";
    f.AlwaysKeep = true;
    f.LoadConfiguration = true;

    // StoreOptions returns an error text, or nothing when the options were stored.
    ASSERT_FALSE(StoreOptions(f, ini));

    // The order matters to the check below, which takes the password entry by its index 1.
    std::vector<std::string> names;
    for (const auto& e : ini.entries_)
        names.push_back(e.name);
    EXPECT_EQ(names,
        (std::vector<std::string> {"UserName", "Password", "LoadLastConfiguration", "UseOverWrite",
            "OverWriteMode", "DiskReservedSpace", "OverWriteTime", "ProxyFlag", "ProxyHost",
            "ProxyPort", "KeepMotionFile"}));
    // The password is the only entry stored with a key; the loop checks that the others have none.
    EXPECT_EQ(ini.entries_[1].key, PasswordKey);
    for (std::size_t i = 0; i < ini.entries_.size(); ++i) {
        if (i != 1) {
            EXPECT_TRUE(ini.entries_[i].key.empty()) << ini.entries_[i].name;
        }
    }
    EXPECT_EQ(ini.EntryGet("General", "KeepMotionFile", {}), CamValue("ENABLE"));
    // 40000 does not fit 16 bits signed and is stored as a 32-bit value, whereas the small
    // ProxyFlag stays 16-bit.
    EXPECT_EQ(ini.EntryGet("General", "ProxyPort", {}), CamValue(std::int32_t {40000}));
    EXPECT_EQ(ini.EntryGet("General", "ProxyFlag", {}), CamValue(std::int16_t {1}));
    EXPECT_EQ(OverWriteTime, 60);
    EXPECT_EQ(OverWriteMode, 1);
    EXPECT_EQ(ProxyPort, 40000);
    EXPECT_EQ(Password, "secret");
    EXPECT_EQ(CamLong(0, DriverIndex), 1);
    EXPECT_EQ(CamLong(1, DriverIndex), 1);
    EXPECT_EQ(CamLong(2, DriverIndex), 4);  // not a configured camera
}

TEST_F(OptionsLogicTest, WithTheProxyOffThePortIsStoredRoundedAndUnchecked)
{
    struct Case {
        const char* typed;
        std::optional<CamValue> stored;  // nullopt: refused, nothing written
        std::int32_t port;               // in memory, as a restart reads it back
    };
    // Values from -32768 to 65535 are accepted, and a negative one is read as unsigned 16-bit:
    // -8080 + 65536 = 57456. A half goes to the even neighbour, so 8080.5 gives 8080. Text that is
    // no number counts as 0.
    const Case cases[] = {
        {"-8080", CamValue(std::int16_t {-8080}), 57456},
        {"-32768", CamValue(std::int16_t {-32768}), 32768},
        {"8080.5", CamValue(std::int16_t {8080}), 8080},
        {"65535", CamValue(std::int32_t {65535}), 65535},
        {"junk", CamValue(std::int16_t {0}), 0},
        {"65536", std::nullopt, 80},
        {"-32769", std::nullopt, 80},
    };
    for (const Case& c : cases) {
        // Entries and port are reset for each case, since a refused one must leave no entry and
        // the port at 80.
        ini.entries_.clear();
        ProxyPort = 80;
        OptionsFields f = Valid();
        f.ProxyOn = false;
        f.ProxyPort = c.typed;
        const auto error = StoreOptions(f, ini);
        EXPECT_EQ(!error, c.stored.has_value()) << c.typed;
        EXPECT_EQ(ProxyPort, c.port) << c.typed;
        if (c.stored) {
            EXPECT_EQ(ini.EntryGet("General", "ProxyPort", {}), *c.stored) << c.typed;
            // Converting the stored value back must give the port now in memory, or a restart
            // would use a different one.
            EXPECT_EQ(
                ProxyPortFromStored(ini.EntryGet("General", "ProxyPort", {}).toLong()), c.port)
                << c.typed;
        } else {
            // UserName comes before ProxyPort in the writing order, so an empty list shows that
            // the port is refused before the first entry is written.
            EXPECT_TRUE(ini.entries_.empty()) << c.typed;
        }
    }
}

TEST_F(OptionsLogicTest, FailedSaveKeepsTheOptionsAsTheyWere)
{
    ini.EntryCreateOrReplace("General", "UserName", CamValue("before"), {});
    ini.Save();
    UserName = "before";
    ProxyPort = 80;
    UseOverWrite = 0;
    NumOfCamera = 1;
    SetCamLong(0, DriverIndex, 3);
    // Saving fails from here on. The values set above are the ones that must survive, and they
    // differ from what Valid() would store.
    ini.failSave = true;
    OptionsFields f = Valid();
    f.UseRecycle = true;

    const auto error = StoreOptions(f, ini);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("main.ini"), std::string::npos);
    EXPECT_EQ(UserName, "before");
    EXPECT_EQ(ProxyPort, 80);
    EXPECT_EQ(UseOverWrite, 0);
    // A successful store would have set this row to 1.
    EXPECT_EQ(CamLong(0, DriverIndex), 3);
    EXPECT_EQ(ini.EntryGet("General", "UserName", {}), CamValue("before"));
    // ProxyHost was not there before the attempt, so it must read as an empty value again: the
    // entries are taken back as well as the program's variables.
    EXPECT_EQ(ini.EntryGet("General", "ProxyHost", {}), CamValue());
}

}  // namespace
}  // namespace kestrum::test
