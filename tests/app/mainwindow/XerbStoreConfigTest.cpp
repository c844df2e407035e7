// The configuration against the real settings store, created by program id
// through the COM layer from a registry of the test's own.

#include "app/program/CamRecord.h"
#include "app/mainwindow/LoginCheck.h"
#include "tests/app/mainwindow/MainWindowFakes.h"
#include "app/mainwindow/ProfileCommands.h"
#include "app/mainwindow/XerbSettingsFile.h"
#include "platform/com/com.h"
#include "tests/app/mainwindow/DamagedProfiles.h"
#include "tests/support/UndeletableFile.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace kestrum::test {
namespace {

std::vector<std::string> g_warnings;

void KeepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string category = context.category ? context.category : "";
    if (type != QtDebugMsg && type != QtInfoMsg && category.starts_with("kestrum."))
        g_warnings.push_back(category + ": " + message.toStdString());
}

class XerbStoreConfigTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        kcom::SetRegistryPath(Path("test.reg"));
        void* lib = dlopen(KESTRUM_XERBINI_PATH, RTLD_NOW);
        ASSERT_NE(lib, nullptr) << dlerror();
        using Register = HRESULT (*)();
        auto reg = reinterpret_cast<Register>(dlsym(lib, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        dlclose(lib);
    }
    void TearDown() override
    {
        MainIni.reset();
        LanguageTable.reset();
        ProfileIni.reset();
        CoFreeUnusedLibraries();
        kcom::SetRegistryPath({});
        ProgramFolderTest::TearDown();
    }
    std::int16_t Load(std::int16_t mode = 0)
    {
        std::int16_t failed = 7;
        real.LoadConfig(failed, mode);
        return failed;
    }

    XerbSettingsFactory xerb;
    Configuration real {{xerb, surface}};
};

TEST_F(XerbStoreConfigTest, FirstStartPasswordDeciphersWithTheKey)
{
    DefaultPassword = "first-start";
    ASSERT_EQ(Load(), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;
    const std::string text = Read("main.ini");
    EXPECT_NE(text.find("\tPassword = a 20 1 "), std::string::npos);
    EXPECT_EQ(text.find("first-start"), std::string::npos);
    EXPECT_EQ(Password, "first-start");
    EXPECT_EQ(CheckLogin("admin", "first-start"), LoginResult::Succeeded);
    EXPECT_EQ(ColumnTable[5].Caption, "Status");  // case-blind lookup in the real table
}

TEST_F(XerbStoreConfigTest, TheShippedTemplatePasswordMatchesTheProgramSettings)
{
    const QString bin = QStringLiteral(KESTRUM_TEST_BIN_DIR);
    QFile::remove(QString::fromStdString(Path("kestrum.ini")));
    ASSERT_TRUE(QFile::copy(bin + "/kestrum.ini", QString::fromStdString(Path("kestrum.ini"))));
    real.LoadProgramSettings();
    EXPECT_EQ(PasswordKey, "7e41");
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(Password, DefaultPassword);
    EXPECT_FALSE(Password.empty());
}

TEST_F(XerbStoreConfigTest, PasswordThatDoesNotDecipherLogsNobodyIn)
{
    Write("main.ini",
        "[General]\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
        "\tPassword = a 4 1 00 01 02 03 \r\n");
    Load();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig");
    EXPECT_NE(boxes.Shown()[0].prompt.find("Error decrypting"), std::string::npos);
    EXPECT_EQ(CheckLogin("admin", ""), LoginResult::WrongPassword);
}

// A password key that is not hexadecimal (kestrum.ini edited) cannot
// encipher a new password, as Options stores it: the save fails and main.ini
// stays as it was, so the password it holds still logs in.
// An entry main.ini cannot hold (a password under a key that is no key, a
// user name holding both quotes, as the Options save would write them) fails
// the save before anything is written: main.ini stays byte for byte and the
// account it holds still logs in.
TEST_F(XerbStoreConfigTest, AnEntryMainIniCannotHoldLeavesItAsItWas)
{
    struct Case {
        const char* name;
        const char* value;
        const char* key;
        const char* error;
    };
    const Case cases[] = {
        {"Password", "changed", "not hex", "Error encrypting 'Password'!"},
        {"UserName", "ad'm\"in", "", "Error writing 'UserName'!"},
    };
    for (const Case& c : cases) {
        DefaultPassword = "first-start";
        ASSERT_EQ(Load(), 0);
        const std::string before = Read("main.ini");
        MainIni->EntryCreateOrReplace("General", c.name, CamValue(c.value), c.key);
        try {
            MainIni->Save();
            ADD_FAILURE() << "saved " << c.name;
        } catch (const RunError& e) {
            EXPECT_EQ(e.Description().rfind(c.error, 0), 0u) << e.Description();
        }
        EXPECT_EQ(Read("main.ini"), before) << c.name;

        ASSERT_EQ(Load(), 0);
        EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;
        EXPECT_EQ(CheckLogin("admin", "first-start"), LoginResult::Succeeded) << c.name;
    }
}

// The reader drops a Password line that does not read as a whole record; a
// line that is there must never turn into the empty password.
TEST_F(XerbStoreConfigTest, DamagedPasswordLineLogsNobodyIn)
{
    const std::string templ = real.MainIniTemplate();
    const std::string head = "\tPassword = a 20 1 ";
    const std::string bytes = templ.substr(templ.find(head) + head.size(), 20 * 3 - 1);
    const std::string start = "[General]\r\n\tLanguageConfig = s\"english\"\r\n";
    const std::string user = "\tUserName = s\"admin\"\r\n";
    std::string noBlanks = bytes;
    noBlanks.erase(std::remove(noBlanks.begin(), noBlanks.end(), ' '), noBlanks.end());
    std::string nonHex = bytes;
    nonHex[4] = 'G';
    const std::string lastByteLost = bytes.substr(0, bytes.size() - 3);
    // A line the store drops leaves a password that cannot be read; a line
    // that stops the store's reading leaves main.ini unread.
    const LoginResult wrong = LoginResult::WrongPassword;
    const LoginResult unread = LoginResult::MainIniUnread;
    struct Case {
        const char* what;
        std::string text;
        LoginResult login;
    };
    const Case cases[] = {
        {"a digit that is not hexadecimal", start + user + head + nonHex + " \r\n", wrong},
        {"the last byte lost at the end", start + user + head + lastByteLost + " \r\n", unread},
        {"the last byte taken from the next line",
            start + user + head + lastByteLost + " \r\n\tDiskReservedSpace = n1000\r\n", unread},
        {"digits not separated", start + user + head + noBlanks + " \r\n", wrong},
        {"a wrong count", start + user + "\tPassword = a 21 1 " + bytes + " \r\n", unread},
        {"another case",
            "[general]\r\n\tLanguageConfig = s\"english\"\r\n" + user + "\tpassword = a 20 1 " +
                nonHex + " \r\n",
            wrong},
        {"on the line of another entry",
            start + "\tUserName = s\"admin\" Password = a 20 1 " + nonHex + " \r\n", wrong},
    };
    for (const Case& c : cases) {
        Write("main.ini", c.text);
        boxes.ClearShown();
        Load();
        EXPECT_EQ(UserName, "admin") << c.what;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig") << c.what;
        EXPECT_TRUE(PasswordUnreadable) << c.what;
        for (const char* typed : {"", "admin"})
            EXPECT_EQ(CheckLogin("admin", typed), c.login) << c.what;
    }

    // The whole record still logs in; no Password line at all is the empty password.
    Write("main.ini", start + user + head + bytes + " \r\n");
    boxes.ClearShown();
    Load();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(CheckLogin("admin", "admin"), LoginResult::Succeeded);
    Write("main.ini", start + user);
    Load();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(CheckLogin("admin", ""), LoginResult::Succeeded);
}

// A main.ini the store cannot read whole (line ends an editor turned into
// LF, a NUL before the Password line) is reported, left as it is, and logs
// nobody in, not even with the empty user and password it leaves behind.
TEST_F(XerbStoreConfigTest, MainIniThatDoesNotReadWholeLogsNobodyIn)
{
    const std::string templ = real.MainIniTemplate();
    std::string lf = templ;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    const std::size_t password = templ.find("\tPassword");
    ASSERT_EQ(templ.rfind("[General]\r\n", 0), 0u);
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"LF-only lines", lf, "'! The text from line 1 on was not read"},
        {"behind a NUL", templ.substr(0, password) + std::string(1, '\0') + templ.substr(password),
            "'! The text after the NUL byte in line 5 was not read."},
        // sed -i '/^\[General\]/a LoadLastConfiguration = n1' main.ini
        {"one line added by sed", "[General]\r\nLoadLastConfiguration = n1\n" + templ.substr(11),
            "'! Line 2 ends in LF alone, without CR: the text after it would not be read as "
            "written. End the line with CR LF."},
        // An editor emptied the password: the line after it would be read as its value.
        {"a password emptied in an editor",
            templ.substr(0, password) + "\tPassword =\r\n" +
                templ.substr(templ.find("\r\n", password) + 2),
            "'! Line 5 ends after '=' without a value: the line after it would be read as its "
            "value; an empty text is written s\"\"."},
    };
    for (const Case& c : cases) {
        // As at a first load: nothing read yet.
        UserName.clear();
        Password.clear();
        PasswordUnreadable = false;
        Write("main.ini", c.text);
        boxes.ClearShown();
        Load();
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.what;
        EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig") << c.what;
        // The store's own description, not the number of the COM layer.
        EXPECT_EQ(boxes.Shown()[0].prompt.rfind(
                      "Error parsing Ini-File '" + Path("main.ini") + c.error, 0),
            0u)
            << boxes.Shown()[0].prompt;
        // Whatever is typed, the login says that main.ini was not read.
        for (const char* user : {"", "admin"})
            for (const char* typed : {"", "admin"})
                EXPECT_EQ(CheckLogin(user, typed), LoginResult::MainIniUnread) << c.what;
        EXPECT_EQ(Read("main.ini"), c.text) << c.what;
    }
}

// File Open tests the chosen file apart: one the store cannot read whole is
// no profile (the operator is told so), not a failure that ends Open silently.
TEST_F(XerbStoreConfigTest, AProfileThatDoesNotReadWholeIsNoProfile)
{
    const std::string profile =
        "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n0\r\n";
    Write("cams.kst", profile);
    EXPECT_FALSE(real.ReadProfile(Path("cams.kst")).refusal);
    std::string lf = profile;
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    Write("lf.kst", lf);
    EXPECT_TRUE(real.ReadProfile(Path("lf.kst")).refusal);
    // One line ending in LF alone would take the section line after it.
    std::string oneLf = profile;
    oneLf.erase(oneLf.find("\r\n[Camera]"), 1);
    Write("onelf.kst", oneLf);
    EXPECT_TRUE(real.ReadProfile(Path("onelf.kst")).refusal);
    Write("nul.kst", profile + std::string(1, '\0') + "[0]\r\n\tSysName = s\"Gate\"\r\n");
    EXPECT_TRUE(real.ReadProfile(Path("nul.kst")).refusal);
}

TEST_F(XerbStoreConfigTest, ProfileRoundTripThroughTheStore)
{
    Write("cams.kst",
        "[General]\r\n\tToolbar = b0\r\n\tStatusbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n3\r\n"
        "[0]\r\n\tSysName = s\"Gate\"\r\n\tSysMACAddress = s\"0.1.2.3.4.5\"\r\n"
        "[1]\r\n\tSysName = s\"Hall\"\r\n\tLoginPassword = s\"hall-secret\"\r\n"
        "[2]\r\n\tSysName = s\"Yard\"\r\n\tLoginPassword = s\"yard-secret\"\r\n");
    Write("main.ini",
        "[General]\r\n\tPrivateConfig = s\"" + Path("cams.kst") +
            "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n"
            "\tLoadLastConfiguration = n1\r\n");
    Load();
    ASSERT_EQ(NumOfCamera, 3);
    EXPECT_FALSE(surface.toolbar);
    EXPECT_TRUE(surface.statusbar);
    EXPECT_EQ(CamTable[1].Prop[SysName].Value, CamValue("Hall"));
    EXPECT_EQ(CamTable[0].Prop[SysGetImagePort].Value, CamValue(std::int16_t {8481}));

    // Delete the middle camera as the list does: later rows move up.
    CamTable[1] = CamTable[2];
    NumOfCamera = 2;
    CamTable[0].Prop[AVIAutoStartFlag].Value = true;
    ASSERT_TRUE(real.SaveConfig({}));
    const std::string saved = Read("cams.kst");
    EXPECT_EQ(saved.find("hall-secret"), std::string::npos);
    EXPECT_EQ(saved.find("[2]"), std::string::npos);
    EXPECT_NE(saved.find("\tAVIAutoStartFlag = b-1\r\n"), std::string::npos);

    Load(1);
    ASSERT_EQ(NumOfCamera, 2);
    EXPECT_EQ(CamTable[1].Prop[SysName].Value, CamValue("Yard"));
    EXPECT_EQ(CamTable[0].Prop[AVIAutoStartFlag].Value, CamValue(std::int16_t {-1}));
    EXPECT_TRUE(boxes.Shown().empty());
}

// What the program stores in a camera's record reads back from the saved
// profile as it was written, 0 and False included (a camera switched off, a
// week schedule without a day); only an empty text still takes the default.
TEST_F(XerbStoreConfigTest, EveryStoredValueReadsBackAsWritten)
{
    Write("cams.kst",
        "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n1\r\n"
        "[0]\r\n\tSysName = s\"Gate\"\r\n");
    Write("main.ini",
        "[General]\r\n\tPrivateConfig = s\"" + Path("cams.kst") +
            "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
    Load();
    ASSERT_EQ(NumOfCamera, 1);
    struct {
        const char* what;
        std::int16_t prop;
        CamValue stored;
        CamValue readBack;  // n reads as a 32-bit integer, b as a 16-bit one
    } cases[] = {
        {"camera switched off", CtrlEnable, std::int16_t {0}, std::int32_t {0}},
        {"camera not reachable", CtrlEnable, std::int16_t {2}, std::int32_t {2}},
        {"week schedule without a day", AVIRecordingWeek, std::int16_t {0}, std::int32_t {0}},
        {"week schedule on Sunday and Saturday", AVIRecordingWeek, std::int16_t {65},
            std::int32_t {65}},
        {"image port 0", SysGetImagePort, std::int16_t {0}, std::int32_t {0}},
        {"split size 0", AVIFileSize, std::int32_t {0}, std::int32_t {0}},
        {"split time 0", AVIFileTime, std::int32_t {0}, std::int32_t {0}},
        {"motion sensitivity 0", MotionSensitivity, std::int32_t {0}, std::int32_t {0}},
        {"active time 0", RecordingActiveTime, std::int32_t {0}, std::int32_t {0}},
        {"no recording folder", PathOptions, std::int16_t {0}, std::int32_t {0}},
        {"folder 3 in use", DriverIndex, std::int16_t {3}, std::int32_t {3}},
        {"output 1 on for 0 s", Trigger1OnTime, std::int16_t {0}, std::int32_t {0}},
        {"output 1 again at once", Trigger1Interval, std::int16_t {0}, std::int32_t {0}},
        {"output 2 on for 0 s", Trigger2OnTime, std::int16_t {0}, std::int32_t {0}},
        {"output 2 again at once", Trigger2Interval, std::int16_t {0}, std::int32_t {0}},
        {"output 2 again after 90 s", Trigger2Interval, std::int16_t {90}, std::int32_t {90}},
        {"schedule start made", AVIAutoStartFlag, true, std::int16_t {-1}},
        {"no capture pending", CaptureFlag, false, false},
        {"a user account", NewLoginID, "User", "User"},
        {"location of one blank", SysLocation, " ", " "},
        {"name 0", SysName, "0", "0"},
        {"no mail server", MailServer, "", ""},
        {"an empty location takes the default", SysLocation, "", " "},
    };
    for (const auto& c : cases) {
        CamTable[0].Prop[static_cast<std::size_t>(c.prop)].Value = c.stored;
        ASSERT_TRUE(real.SaveConfig({})) << c.what;
        Load(1);
        ASSERT_EQ(NumOfCamera, 1) << c.what;
        EXPECT_EQ(CamTable[0].Prop[static_cast<std::size_t>(c.prop)].Value, c.readBack) << c.what;
    }
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;
}

// main.ini holds the enciphered password: its owner's alone when it is
// created, after every save, and once loaded when an earlier version left it
// readable by others.
TEST_F(XerbStoreConfigTest, MainIniIsReadableByItsOwnerOnly)
{
    const mode_t umaskBefore = ::umask(022);
    auto mode = [&] {
        struct stat info { };
        EXPECT_EQ(::stat(Path("main.ini").c_str(), &info), 0);
        return info.st_mode & 07777;
    };
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(mode(), 0600u);
    ASSERT_TRUE(real.SaveConfig(Path("cams.kst")));
    EXPECT_EQ(mode(), 0600u);

    ASSERT_EQ(::chmod(Path("main.ini").c_str(), 0644), 0);
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(mode(), 0600u);
    ASSERT_TRUE(real.SaveConfig(Path("cams.kst")));
    EXPECT_EQ(mode(), 0600u);
    ::umask(umaskBefore);
}

TEST_F(XerbStoreConfigTest, MissingTemplateIsReportedByTheStore)
{
    QFile::remove(QString::fromStdString(Path("template/new.ini")));
    Load();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig");
    EXPECT_NE(
        boxes.Shown()[0].prompt.find("Error opening Ini-File '" + Path("template/new.ini") + "'!"),
        std::string::npos);
}

struct HostileProfile {
    const char* what;
    const char* body;
    const char* entry;  // named in the box
};

// A last profile that does not read as the program writes it never ends the
// program, nor loads part of its cameras: the box names the file and the
// entry, and the template stands in for it.
TEST_F(XerbStoreConfigTest, ProfilesThatDoNotParseNeverEndTheProgram)
{
    const HostileProfile cases[] = {
        {"negative count", "[Camera]\r\n\tNumOfCamera = n-5\r\n", "[Camera] NumOfCamera"},
        {"count as text", "[Camera]\r\n\tNumOfCamera = s\"two\"\r\n", "[Camera] NumOfCamera"},
        {"count too large", "[Camera]\r\n\tNumOfCamera = d1e10\r\n", "[Camera] NumOfCamera"},
        {"huge count, few sections",
            "[Camera]\r\n\tNumOfCamera = n32767\r\n[0]\r\n\tSysName = s\"A\"\r\n",
            "[Camera] NumOfCamera"},
        {"array as a name", "[Camera]\r\n\tNumOfCamera = n1\r\n[0]\r\n\tSysName = a 2 1 41 42 \r\n",
            "[0] SysName"},
        {"rotation as text",
            "[Camera]\r\n\tNumOfCamera = n1\r\n[0]\r\n\tRotateAngle = s\"left\"\r\n",
            "[0] RotateAngle"},
        {"garbage bytes", "\x01\x02[[[\r\n = = =\r\n", "[Camera] NumOfCamera"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("bad.kst", std::string("[General]\r\n\tToolbar = b-1\r\n") + c.body);
        Write("main.ini",
            "[General]\r\n\tPrivateConfig = s\"" + Path("bad.kst") +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
        if (std::string(c.what) == "garbage bytes")
            Write("bad.kst", c.body);
        boxes.ClearShown();
        NumOfCamera = 0;
        Load();
        EXPECT_EQ(NumOfCamera, 0);
        EXPECT_EQ(PrivateConfig, Path("template/new.ini"));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig");
        EXPECT_NE(boxes.Shown()[0].prompt.find(Path("bad.kst") + "\n" + c.entry + ": "),
            std::string::npos)
            << boxes.Shown()[0].prompt;
    }
}

// The last profile's camera count cannot be read: the error box names it,
// and the template is used in its place, so that no save of the profile in
// use can delete the file's camera sections.
TEST_F(XerbStoreConfigTest, LastProfileThatCannotBeReadIsNotUsed)
{
    struct Case {
        const char* name;
        std::string text;
        std::string boxNames;
    };
    const auto withCount = [](const std::string& count) {
        return "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n" + count +
            "[0]\r\n\tSysName = s\"North\"\r\n[1]\r\n\tSysName = s\"South\"\r\n"
            "[2]\r\n\tSysName = s\"West\"\r\n";
    };
    const std::string countEntry = Path("bad.kst") + "\n[Camera] NumOfCamera: ";
    const std::vector<Case> cases = {
        {"camera count as text", withCount("\tNumOfCamera = s\"three\"\r\n"), countEntry},
        {"camera count missing", withCount(""), countEntry},
        {"camera count without digits", withCount("\tNumOfCamera = n\r\n"), countEntry},
        {"camera count in words", withCount("\tNumOfCamera = nthree\r\n"), countEntry},
        {"line ends converted to LF",
            "[General]\n\tToolbar = b-1\n[Camera]\n\tNumOfCamera = n1\n[0]\n"
            "\tSysName = s\"North\"\n",
            Path("bad.kst")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.ClearShown();
        Write("bad.kst", c.text);
        Write("main.ini",
            "[General]\r\n\tPrivateConfig = s\"" + Path("bad.kst") +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
        PrivateConfig.clear();
        EXPECT_EQ(Load(), 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig");
        EXPECT_NE(boxes.Shown()[0].prompt.find(c.boxNames), std::string::npos)
            << boxes.Shown()[0].prompt;
        EXPECT_EQ(PrivateConfig, Path("template/new.ini"));
        EXPECT_EQ(NumOfCamera, 0);
        ASSERT_TRUE(real.SaveConfig(Path("saved.kst")));
        EXPECT_EQ(Read("bad.kst"), c.text);
    }
}

using kestrum::testing::Damage;
using kestrum::testing::kDamages;

std::string DamagedProfile(const Damage& d)
{
    const char* names[] = {"East", "Pier", "Dock"};
    return kestrum::testing::DamagedProfile(
        d, [&](int r) { return std::string("\tSysName = s\"") + names[r] + "\"\r\n"; });
}

// Every way a profile takes the place of the cameras passes one gate: the
// profile is read whole aside, and only when every camera reads do the
// cameras in use stop. Otherwise the box names the file and the entry, the
// cameras go on, main.ini keeps naming the profile in use and a save
// writes its three cameras, not fewer, not more; at start-up the template
// stands in.
TEST_F(XerbStoreConfigTest, ADamagedProfileNeverTakesThePlaceOfTheCameras)
{
    const std::string inUse =
        "[General]\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n3\r\n"
        "[0]\r\n\tSysName = s\"North\"\r\n\tSysMACAddress = s\"0.0.0.0.0.1\"\r\n"
        "[1]\r\n\tSysName = s\"South\"\r\n\tSysMACAddress = s\"0.0.0.0.0.2\"\r\n"
        "[2]\r\n\tSysName = s\"West\"\r\n\tSysMACAddress = s\"0.0.0.0.0.3\"\r\n";
    const std::string templ = Read("template/new.ini");
    FakeDialogs dialogs;
    bool dirty = false, isTemplate = false;
    ProfileCommands cmd {{real, surface, dialogs, [] {}, [] {}, dirty, isTemplate}};
    enum class Way { StartUp, Open, New };
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"the last profile at start-up", Way::StartUp}, {"File -> Open", Way::Open},
        {"File -> New with a damaged template", Way::New}};

    for (const auto& way : ways) {
        for (const Damage& d : kDamages) {
            SCOPED_TRACE(std::string(way.name) + ", " + d.what);
            Write("template/new.ini", templ);
            Write("in-use.kst", inUse);
            Write("main.ini",
                "[General]\r\n\tPrivateConfig = s\"" + Path("in-use.kst") +
                    "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
            Load();
            ASSERT_EQ(NumOfCamera, 3);
            cmd.IsTemplateProfile = false;
            const std::string damaged = way.way == Way::New ? "template/new.ini" : "bad.kst";
            Write(damaged, DamagedProfile(d));
            boxes.ClearShown();
            for (auto& c : cams.cam)
                c.stops = 0;
            if (way.way == Way::StartUp) {
                Write("main.ini",
                    "[General]\r\n\tPrivateConfig = s\"" + Path("bad.kst") +
                        "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = "
                        "n1\r\n");
            }
            const std::string mainIni = Read("main.ini");
            if (way.way == Way::StartUp) {
                NumOfCamera = 0;
                Load();
            } else if (way.way == Way::Open) {
                dialogs.openAnswer = Path("bad.kst");
                cmd.FileOpen();
            } else {
                cmd.FileNew();
            }

            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_NE(boxes.Shown()[0].prompt.find(Path(damaged) + "\n" + d.entry + ": "),
                std::string::npos)
                << boxes.Shown()[0].prompt;
            EXPECT_EQ(Read("main.ini"), mainIni);
            if (way.way == Way::StartUp) {
                EXPECT_EQ(PrivateConfig, Path("template/new.ini"));
                EXPECT_EQ(NumOfCamera, 0);
                ASSERT_TRUE(real.SaveConfig(Path("saved.kst")));
                EXPECT_EQ(Read(damaged), DamagedProfile(d));
                continue;
            }
            EXPECT_EQ(PrivateConfig, Path("in-use.kst"));
            ASSERT_EQ(NumOfCamera, 3);
            EXPECT_EQ(CamTable[2].Prop[SysName].Value, CamValue("West"));
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ(cams.cam[static_cast<std::size_t>(k)].stops, 0) << "camera " << k;
            cmd.m_bIsConfigDirty = true;
            cmd.FileSave();
            const std::string saved = Read("in-use.kst");
            EXPECT_NE(saved.find("\tNumOfCamera = n3\r\n"), std::string::npos);
            EXPECT_NE(saved.find("\tSysName = s\"West\"\r\n"), std::string::npos);
            EXPECT_EQ(saved.find("[3]"), std::string::npos);
            EXPECT_EQ(Read(damaged), DamagedProfile(d));
        }
    }

    // A sound profile whose path main.ini cannot keep (both quote marks) is
    // refused before anything stops, since the next start would not find it:
    // File -> Open of a file so named, File -> New in a program folder so named.
    const std::string site = "Tom's \"site\"";
    for (const char* part : {"/lang", "/template"})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path(site) + part)));
    Write(site + "/lang/english.ini", Read("lang/english.ini"));
    Write(site + "/template/new.ini", templ);
    const std::string quoted = "Tom's \"gate\".kst";
    Write(quoted, inUse);
    const struct {
        const char* what;
        std::string folder;  // of the program, within the test's folder
        std::function<void()> pick;
        std::string named;
    } quotes[] = {
        {"File -> Open of a file so named", "",
            [&] {
                dialogs.openAnswer = Path(quoted);
                cmd.FileOpen();
            },
            Path(quoted)},
        {"File -> New in a program folder so named", site, [&] { cmd.FileNew(); },
            Path(site + "/template/new.ini")},
    };
    for (const auto& q : quotes) {
        SCOPED_TRACE(q.what);
        ProgramFolder = q.folder.empty() ? dir.path().toStdString() : Path(q.folder);
        const std::string mainPath = q.folder.empty() ? "main.ini" : q.folder + "/main.ini";
        Write(mainPath,
            "[General]\r\n\tPrivateConfig = s\"" + Path("in-use.kst") +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
        Write("in-use.kst", inUse);
        Load();
        ASSERT_EQ(NumOfCamera, 3);
        const std::string mainIni = Read(mainPath);
        boxes.ClearShown();
        for (auto& c : cams.cam)
            c.stops = 0;
        q.pick();
        EXPECT_EQ(boxes.Shown().size(), 1u);
        const std::string box = boxes.Shown().empty() ? "" : boxes.Shown()[0].prompt;
        EXPECT_NE(box.find(q.named + "\n\nmain.ini cannot keep this path"), std::string::npos)
            << box;
        EXPECT_EQ(Read(mainPath), mainIni);
        EXPECT_EQ(PrivateConfig, Path("in-use.kst"));
        EXPECT_EQ(NumOfCamera, 3);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(cams.cam[static_cast<std::size_t>(k)].stops, 0) << "camera " << k;
    }
}

// The reader aside names the first entry that does not read as the program
// writes it, and takes every profile the program writes, the one it saved
// itself included.
TEST_F(XerbStoreConfigTest, TheProfileReadAsideNamesTheEntryThatDoesNotRead)
{
    const std::string head = "[General]\r\n\tToolbar = b0\r\n[Camera]\r\n";
    const struct {
        const char* what;
        std::string text;
        const char* entry;  // nullptr: the profile is used
        int cameras;
    } cases[] = {
        {"no cameras", head + "\tNumOfCamera = n0\r\n", nullptr, 0},
        {"sixteen cameras",
            head + "\tNumOfCamera = n16\r\n" +
                [] {
                    std::string s;
                    for (int r = 0; r < 16; ++r)
                        s += "[" + std::to_string(r) + "]\r\n\tSysName = s\"c\"\r\n";
                    return s;
                }(),
            nullptr, 16},
        {"seventeen", head + "\tNumOfCamera = n17\r\n", "[Camera] NumOfCamera", 0},
        {"count with a tail", head + "\tNumOfCamera = n2x\r\n[0]\r\n[1]\r\n",
            "[Camera] NumOfCamera", 0},
        {"a text over two lines that looks like an entry",
            head +
                "\tNumOfCamera = n1\r\n[0]\r\n\tSysLocation = s\"Gate\r\n\tRotateAngle = x\"\r\n"
                "\tRotateAngle = n90\r\n\tCtrlEnable = b0\r\n\tAVIFileSize = d30.000000\r\n",
            nullptr, 1},
        {"rotation as a word", head + "\tNumOfCamera = n1\r\n[0]\r\n\tRotateAngle = s\"left\"\r\n",
            "[0] RotateAngle", 0},
        {"a yes of 5", head + "\tNumOfCamera = n1\r\n[0]\r\n\tCtrlEnable = b5\r\n",
            "[0] CtrlEnable", 0},
        {"a name as a list", head + "\tNumOfCamera = n1\r\n[0]\r\n\tSysName = a 2 1 41 42 \r\n",
            "[0] SysName", 0},
        {"a number too large",
            head + "\tNumOfCamera = n1\r\n[0]\r\n\tAVIFileSize = n4294967296\r\n",
            "[0] AVIFileSize", 0},
        // Only File -> Open asks for the toolbar entry; at start-up and as the
        // template such a profile loads with its bars hidden.
        {"no toolbar entry", "[Camera]\r\n\tNumOfCamera = n1\r\n[0]\r\n", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("p.kst", c.text);
        const ProfileAside aside = real.ReadProfile(Path("p.kst"));
        if (!c.entry) {
            EXPECT_FALSE(aside.refusal) << aside.refusal->Text();
            EXPECT_EQ(aside.cameras.size(), static_cast<std::size_t>(c.cameras));
            continue;
        }
        ASSERT_TRUE(aside.refusal);
        EXPECT_EQ(aside.refusal->file, Path("p.kst"));
        EXPECT_EQ(aside.refusal->entry, c.entry);
        EXPECT_FALSE(aside.refusal->why.empty());
        EXPECT_TRUE(aside.cameras.empty());
    }
    Write("p.kst", cases[4].text);
    const ProfileAside read = real.ReadProfile(Path("p.kst"));
    ASSERT_EQ(read.cameras.size(), 1u);
    EXPECT_EQ(read.cameras[0][SysLocation], CamValue("Gate\r\n\tRotateAngle = x"));
    EXPECT_EQ(read.cameras[0][RotateAngle], CamValue(std::int32_t {90}));
}

// A last profile without the toolbar entry is still the operator's profile:
// it loads at start-up with both bars hidden, its cameras and all; only
// File -> Open asks for the entry.
TEST_F(XerbStoreConfigTest, ALastProfileWithoutTheToolbarEntryLoadsWithTheBarsHidden)
{
    Write("bare.kst", "[Camera]\r\n\tNumOfCamera = n1\r\n[0]\r\n\tSysName = s\"Gate\"\r\n");
    Write("main.ini",
        "[General]\r\n\tPrivateConfig = s\"" + Path("bare.kst") +
            "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
    surface.toolbar = surface.statusbar = true;
    EXPECT_EQ(Load(), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;
    EXPECT_EQ(PrivateConfig, Path("bare.kst"));
    ASSERT_EQ(NumOfCamera, 1);
    EXPECT_EQ(CamTable[0].Prop[SysName].Value.toText(), "Gate");
    EXPECT_FALSE(surface.toolbar);
    EXPECT_FALSE(surface.statusbar);
}

// A save that fails tells why, in its box and in the log, on every way to a
// save: the system's reason when the file could not be written, the store's
// own refusal (naming its entry) when it refused a value.
TEST_F(XerbStoreConfigTest, AFailedSaveSaysWhy)
{
    QDir(QString::fromStdString(Path(""))).mkpath("profiles");
    Write("profiles/cams.kst",
        "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n1\r\n"
        "[0]\r\n\tSysName = s\"Gate\"\r\n");
    Write("main.ini",
        "[General]\r\n\tPrivateConfig = s\"" + Path("profiles/cams.kst") +
            "\"\r\n\tLanguageConfig = s\"english\"\r\n\tLoadLastConfiguration = n1\r\n");
    Load();
    ASSERT_EQ(NumOfCamera, 1);
    ASSERT_TRUE(boxes.Shown().empty()) << boxes.Shown()[0].prompt;
    FakeDialogs dialogs;
    bool dirty = false, isTemplate = false;
    ProfileCommands cmd {{real, surface, dialogs, [] {}, [] {}, dirty, isTemplate}};
    // root is stopped by the immutable flag, anybody else by a read-only folder
    const std::string denied = ::geteuid() == 0 ? "Operation not permitted" : "Permission denied";
    const std::string profile = "Error saving to file '" + Path("profiles/cams.kst") + "': ";

    struct {
        const char* what;
        std::function<void()> save;
        bool undeletable;
        std::string reported;
    } cases[] = {
        {"Save As into a folder that is gone",
            [&] {
                dialogs.saveAnswer = Path("gone/new.kst");
                cmd.FileSaveAs();
            },
            false,
            "Error saving to file '" + Path("gone/new.kst") + "': No such file or directory"},
        {"File Save of a profile that cannot be replaced", [&] { cmd.FileSave(); }, true,
            profile + denied},
        {"Yes to the save question before New",
            [&] {
                boxes.SetNextAnswer(vbYes);
                cmd.FileNew();
            },
            true, profile + denied},
        {"a name the store refuses",
            [&] {
                CamTable[0].Prop[SysName].Value = CamValue("Tom's \"Gate\"");
                cmd.FileSave();
            },
            false, "Error writing 'SysName'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<kestrum::testing::UndeletableFile> locked;
        if (c.undeletable) {
            locked.emplace(Path("profiles/cams.kst"));
            if (!locked->Made()) {
                ADD_FAILURE() << "no file can be made unwritable here";
                continue;
            }
        }
        boxes.ClearShown();
        g_warnings.clear();
        cmd.m_bIsConfigDirty = true;
        const QtMessageHandler previous = qInstallMessageHandler(KeepWarnings);
        c.save();
        qInstallMessageHandler(previous);
        locked.reset();
        ASSERT_FALSE(boxes.Shown().empty());
        const auto& box = boxes.Shown().back();
        EXPECT_EQ(box.title, "SaveConfig");
        EXPECT_NE(box.prompt.find(c.reported), std::string::npos) << box.prompt;
        ASSERT_EQ(g_warnings.size(), 1u);
        EXPECT_NE(g_warnings[0].find(c.reported), std::string::npos) << g_warnings[0];
        EXPECT_TRUE(cmd.m_bIsConfigDirty) << "the changes are still to be saved";
        EXPECT_EQ(PrivateConfig, Path("profiles/cams.kst"));
    }
}

}  // namespace
}  // namespace kestrum::test
