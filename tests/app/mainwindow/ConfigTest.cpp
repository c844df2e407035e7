/*
 * Runs the loading and saving of settings, and the login check that rests on them, against files
 * in a program folder. A typical test writes main.ini and perhaps a profile, calls Load, then
 * compares globals such as PrivateConfig, NumOfCamera and CamTable, and the properties the fake
 * controls received. The files must be in place before Load, because a missing main.ini is taken
 * as a first start and gets created. Message boxes gather in `boxes` over a whole test, so a test
 * that loads repeatedly either expects none or clears them between loads.
 */
#include "app/program/CamRecord.h"
#include "app/mainwindow/LoginCheck.h"
#include "tests/app/mainwindow/MainWindowFakes.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>

#include <sys/resource.h>

namespace kestrum::test {
namespace {

// The two cameras differ on purpose: the first is switched off and carries the rotation and motion
// entries, while the second leaves most entries out so that defaults show. The text ends inside
// section [1], so a test that appends entries gives them to the second camera.
constexpr const char* kTwoCameraProfile =
    "[General]\r\n\tVersion = s\"3.42\"\r\n\tToolbar = b-1\r\n\tStatusbar = b0\r\n"
    "[Camera]\r\n\tNumOfCamera = n2\r\n"
    "[0]\r\n\tSysMACAddress = s\"0.26.43.60.77.94\"\r\n\tSysName = s\"Gate\"\r\n\tCtrlEnable = "
    "n0\r\n"
    "\tRotateAngle = n90\r\n\tMotionDetectMode = n7\r\n\tRecordingActionMode = "
    "n2\r\n\tUseMotionDetect = n1\r\n"
    "[1]\r\n\tSysMACAddress = s\"0.1.2.3.4.5\"\r\n\tSysName = s\"Hall\"\r\n\tAVIRecordingKBytes = "
    "n64\r\n";

class ConfigTest : public ProgramFolderTest {
protected:
    // Mode 0 loads as at program start, mode 1 as after New or Open.
    std::int16_t Load(std::int16_t mode = 0)
    {
        // Neither 0 nor 1, so a LoadConfig that forgets to set its result cannot pass for success
        // or failure.
        std::int16_t failed = 7;
        config.LoadConfig(failed, mode);
        return failed;
    }
    // Builds a main.ini without a Password entry. The text in `extra` lands in [General], so each
    // entry in it needs its own leading tab and closing CR LF. An empty `profile` stands for no
    // last profile.
    void WriteMainIni(const std::string& extra, const std::string& profile = "")
    {
        Write("main.ini",
            "[General]\r\n\tPrivateConfig = s\"" + profile +
                "\"\r\n\tLanguageConfig = s\"english\"\r\n\tUserName = s\"admin\"\r\n" + extra);
    }
    // Gives a reference into the live table, so a later Load or Save can change what it shows.
    // Both indexes must be zero or more: the cast would turn -1 into a huge index.
    const CamValue& Value(int row, int prop) const
    {
        return CamTable[static_cast<std::size_t>(row)].Prop[static_cast<std::size_t>(prop)].Value;
    }
};

TEST_F(ConfigTest, FirstStartWritesTheFiveLineTemplateAndReadsIt)
{
    EXPECT_EQ(Load(), 0);
    const std::string text = Read("main.ini");
    const std::string head =
        "[General]\r\n\tPrivateConfig = s\"\"\r\n\tLanguageConfig = s\"english\"\r\n"
        "\tUserName = s\"admin\"\r\n\tPassword = a 20 1 ";
    ASSERT_EQ(text.substr(0, head.size()), head);
    const std::string bytes = text.substr(head.size());
    // Twenty bytes of two characters with nineteen blanks between them make 59, and the CR LF
    // brings it to 61. The enciphered bytes themselves are not compared.
    EXPECT_EQ(bytes.size(), 20u * 3u - 1u + 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // One section heading and four entries.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(LanguageConfig, "english");
    EXPECT_EQ(UserName, "admin");
    EXPECT_EQ(Password, "admin");
    // The file keeps an empty PrivateConfig, but the global is filled with the template's path, so
    // the program has a profile to work with from the first start.
    EXPECT_EQ(PrivateConfig, Path("template/new.ini"));
    EXPECT_EQ(NumOfColumn, 6);
    EXPECT_EQ(ColumnTable[2].Key, "SysMACAddress");
    EXPECT_EQ(ColumnTable[2].Caption, "MAC Address");
    EXPECT_EQ(ColumnTable[5].Width, 100);
    EXPECT_TRUE(surface.toolbar);
    EXPECT_EQ(NumOfCamera, 0);
}

// A first main.ini cut short (disk full) would lack its Password line, and a
// missing Password logs in with an empty one: the file appears whole or not at all.
TEST_F(ConfigTest, FirstStartThatCannotWriteMainIniLeavesNoPartOfIt)
{
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, as on a full disk, and the program can
    // report it. This has to come before the limit is lowered.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowering the soft limit alone lets the process raise it again afterwards without special
    // rights.
    rlimit small = saved;
    small.rlim_cur = 120;  // room for the enciphered password, not for the five lines
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::int16_t failed = Load();
    // Limit and handler go back before the first check, because an ASSERT that fails leaves the
    // test at once and later tests would inherit the tiny limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    // One box names main.ini and why, and the start ends.
    EXPECT_EQ(failed, 1);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Searching backwards from position 0 can match at the very start or nowhere, so this is a
    // prefix test. The number of bytes written follows "only " and is left open.
    EXPECT_EQ(boxes.Shown()[0].prompt.rfind(
                  "Can not create " + Path("main.ini") + ": it could not be written: only ", 0),
        0u)
        << boxes.Shown()[0].prompt;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("main.ini"))));
    // Catches a leftover under another name too, such as a half-written temporary file. Folders
    // like lang are not counted by this filter.
    EXPECT_EQ(QDir(QString::fromStdString(ProgramFolder)).entryList(QDir::Files).size(), 0);
}

TEST_F(ConfigTest, ProgramSettingsGiveTheKeyAndTheFirstPassword)
{
    Write("kestrum.ini",
        "[General]\r\n\tPasswordKey = s\"0123abcd\"\r\n\tDefaultPassword = s\"s3cret\"\r\n");
    // Must run before Load: there is no main.ini yet, so Load creates one from the default
    // password and enciphers it with the key, and both have to be known by then.
    config.LoadProgramSettings();
    EXPECT_EQ(PasswordKey, "0123abcd");
    EXPECT_EQ(DefaultPassword, "s3cret");
    Load();
    EXPECT_EQ(Password, "s3cret");
    EXPECT_EQ(CheckLogin("admin", "s3cret"), LoginResult::Succeeded);
}

// One main.ini and the four values expected from it. The port is a signed 16-bit number, which is
// why 70000 overflows in the test after this one.
struct OptionCase {
    const char* entries;
    std::int32_t reserved, overwriteTime, keepMotion;
    std::int16_t proxyPort;
};

TEST_F(ConfigTest, OptionRules)
{
    // A reserved space of 300 is refused in favour of 1000 while 500 is accepted, and an overwrite
    // time of 0 becomes 1440. KeepMotionFile is compared with case: "ENABLE", an empty text or no
    // entry gives 1, whereas "enable" gives 0. A port stored as the text "3128" is converted to a
    // number.
    const OptionCase cases[] = {
        {"", 1000, 1440, 1, 0},
        {"\tDiskReservedSpace = n300\r\n", 1000, 1440, 1, 0},
        {"\tDiskReservedSpace = n500\r\n\tOverWriteTime = n0\r\n", 500, 1440, 1, 0},
        {"\tOverWriteTime = n15\r\n\tKeepMotionFile = s\"DISABLE\"\r\n", 1000, 15, 0, 0},
        {"\tKeepMotionFile = s\"enable\"\r\n", 1000, 1440, 0, 0},
        {"\tKeepMotionFile = s\"ENABLE\"\r\n\tProxyPort = n8080\r\n", 1000, 1440, 1, 8080},
        {"\tKeepMotionFile = s\"\"\r\n\tProxyPort = s\"3128\"\r\n", 1000, 1440, 1, 3128},
    };
    // Every row states all four values because the options are globals: a value left from the row
    // before would show, as when the reserved space has to return from 500 to 1000.
    for (const auto& c : cases) {
        WriteMainIni(c.entries);
        ASSERT_EQ(Load(), 0) << c.entries;
        EXPECT_EQ(DiskReservedSpace, c.reserved) << c.entries;
        EXPECT_EQ(OverWriteTime, c.overwriteTime) << c.entries;
        EXPECT_EQ(KeepMotionFile, c.keepMotion) << c.entries;
        EXPECT_EQ(ProxyPort, c.proxyPort) << c.entries;
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigTest, NumberTooLargeForItsOptionStopsWithTheErrorBox)
{
    WriteMainIni("\tProxyPort = n70000\r\n");
    // The result is still 0 although a box appears: a number that does not fit is reported, but it
    // is not the kind of failure that ends the start.
    EXPECT_EQ(Load(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig");
    EXPECT_EQ(boxes.Shown()[0].prompt, "Error: 6. Overflow");
}

// The % in `message` stands for the program folder, which is known only at run time.
struct LanguageCase {
    const char* name;
    const char* message;
};

TEST_F(ConfigTest, MissingOrUnsafeLanguageIsRefused)
{
    // The message shows the name exactly as it was put into the path, so ".." plus ".ini" reads
    // "...ini". Japanese has a message of its own with the path in front, since no language table
    // can supply the text when the table is what is missing.
    const LanguageCase cases[] = {
        {"french", "Can not find %/lang/french.ini"},
        {"", "Can not find %/lang/.ini"},
        {"../english", "Can not find %/lang/../english.ini"},
        {"..", "Can not find %/lang/...ini"},
        {"sub/english", "Can not find %/lang/sub/english.ini"},
        {"japanese", "%/lang/japanese.ini 言語ファイルが見つかりません。"},
    };
    // With this file in place, the refusal of "../english" must come from the name itself and not
    // from the file being absent.
    Write("english.ini", "[General]\r\n");  // reachable through "../english"
    for (const auto& c : cases) {
        Write("main.ini", std::string("[General]\r\n\tLanguageConfig = s\"") + c.name + "\"\r\n");
        // The boxes of the previous language would otherwise spoil the count of one.
        boxes.ClearShown();
        EXPECT_EQ(Load(), 1) << c.name;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.name;
        std::string expected = c.message;
        expected.replace(expected.find('%'), 1, ProgramFolder);
        EXPECT_EQ(boxes.Shown()[0].prompt, expected);
        EXPECT_EQ(boxes.Shown()[0].title, "Kestrum");
        EXPECT_EQ(boxes.Shown()[0].buttons, vbCritical);
        // The box's own buttons are already in the language asked for.
        EXPECT_EQ(surface.language, c.name);
    }
}

TEST_F(ConfigTest, UnreadablePasswordRefusesEveryLogin)
{
    // The entry is plain text where an enciphered byte array belongs, so it cannot be deciphered.
    WriteMainIni("\tPassword = s\"admin\"\r\n");
    Load();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].title, "LoadConfig");
    EXPECT_TRUE(PasswordUnreadable);
    // The user name is right in both attempts, so the refusal comes from the password step. The
    // empty attempt matters most: an empty stored password accepts an empty one, so an unreadable
    // entry must not be treated as empty.
    for (const char* typed : {"", "admin"})
        EXPECT_EQ(CheckLogin("admin", typed), LoginResult::WrongPassword) << typed;
}

struct LoginCase {
    const char* user;
    const char* password;
    LoginResult result;
};

TEST_F(ConfigTest, LoginComparesUserThenPasswordExactly)
{
    // CheckLogin works on these globals, so no file and no Load are needed.
    UserName = "admin";
    Password = "pw";
    // Case and trailing blanks count. With both parts wrong, as for "x" and "wrong", the user name
    // is reported, which shows that it is compared first.
    const LoginCase cases[] = {
        {"admin", "pw", LoginResult::Succeeded},
        {"Admin", "pw", LoginResult::WrongUserName},
        {"admin ", "pw", LoginResult::WrongUserName},
        {"x", "wrong", LoginResult::WrongUserName},
        {"admin", "PW", LoginResult::WrongPassword},
        {"admin", "", LoginResult::WrongPassword},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckLogin(c.user, c.password), c.result) << c.user << "/" << c.password;
    Password.clear();
    EXPECT_EQ(CheckLogin("admin", ""), LoginResult::Succeeded);
}

TEST_F(ConfigTest, LastProfileIsLoadedOnlyWhenAskedForAndPresent)
{
    Write("cams.kst", kTwoCameraProfile);
    // The third profile is never written to disk, so the option is on but its file is absent. That
    // falls back to the template without a box, just like the option being off.
    struct {
        const char* option;
        std::string profile;
        std::string expected;
    } cases[] = {
        {"\tLoadLastConfiguration = n1\r\n", Path("cams.kst"), Path("cams.kst")},
        {"\tLoadLastConfiguration = n0\r\n", Path("cams.kst"), Path("template/new.ini")},
        {"\tLoadLastConfiguration = n1\r\n", Path("deleted.kst"), Path("template/new.ini")},
    };
    for (const auto& c : cases) {
        WriteMainIni(c.option, c.profile);
        Load();
        EXPECT_EQ(PrivateConfig, c.expected) << c.option << c.profile;
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ConfigTest, ProfileLoadFillsRowsAndSetsUpEachControl)
{
    Write("cams.kst", kTwoCameraProfile);
    WriteMainIni("\tLoadLastConfiguration = n1\r\n\tUseOverWrite = n1\r\n", Path("cams.kst"));
    Load();
    ASSERT_EQ(NumOfCamera, 2);
    EXPECT_TRUE(surface.toolbar);
    EXPECT_FALSE(surface.statusbar);
    EXPECT_EQ(Value(0, SysName), CamValue("Gate"));
    EXPECT_EQ(Value(0, CtrlEnable), CamValue(std::int32_t {0}));  // saved switched off, stays off
    // The profile has no such entry, so this is the default. In this test defaults and indexes are
    // expected as 16-bit values, numbers read from the file as 32-bit ones.
    EXPECT_EQ(Value(1, Trigger1Interval), CamValue(std::int16_t {300}));
    EXPECT_EQ(Value(1, CtrlIndex), CamValue(std::int16_t {1}));
    EXPECT_EQ(Value(0, DriverIndex), CamValue(std::int16_t {1}));
    const auto& cam0 = cams.cam[0].set;
    EXPECT_EQ(cam0.at("NotifyOption"), "200");
    EXPECT_EQ(cam0.at("NotifyWindow"), "4242");
    // The image name carries the control's index, so two cameras do not overwrite each other's
    // mail picture.
    EXPECT_EQ(cam0.at("EMailImageFile"), ProgramFolder + "/Email 0.jpg");
    EXPECT_EQ(cams.cam[1].set.at("EMailImageFile"), ProgramFolder + "/Email 1.jpg");
    EXPECT_EQ(cam0.at("Rotation"), "90");
    EXPECT_EQ(cam0.at("MotionActions"), "4");  // start-up: the dynamic bit only
    // The profile says 7, that is 4 + 2 + 1. Start-up takes the record bit 2 out of the table,
    // leaving 5, and hands the control just 4.
    EXPECT_EQ(Value(0, MotionDetectMode), CamValue(std::int32_t {5}));
    EXPECT_EQ(cams.cam[1].set.at("RecordRate"), "64");
    EXPECT_EQ(cams.cam[1].set.at("NotifyID"), "1");

    Load(1);  // after New or Open the whole motion actions with the record bit
    EXPECT_EQ(cams.cam[0].set.at("MotionActions"), "7");
    EXPECT_EQ(Value(0, MotionDetectMode), CamValue(std::int32_t {7}));
}

TEST_F(ConfigTest, DuplicateMacSectionsAreSkippedAndRowsStayWithoutGaps)
{
    // Section 2 repeats the address of section 0 and is dropped. Sections 1 and 3 have no address
    // at all, yet both stay: a missing address does not count as a duplicate.
    Write("dup.kst",
        "[General]\r\n\tToolbar = b0\r\n[Camera]\r\n\tNumOfCamera = n5\r\n"
        "[0]\r\n\tSysMACAddress = s\"0.0.0.0.0.1\"\r\n\tSysName = s\"A\"\r\n"
        "[1]\r\n\tSysName = s\"B\"\r\n"
        "[2]\r\n\tSysMACAddress = s\"0.0.0.0.0.1\"\r\n\tSysName = s\"C\"\r\n"
        "[3]\r\n\tSysName = s\"D\"\r\n"
        "[4]\r\n\tSysMACAddress = s\"not a mac\"\r\n\tSysName = s\"E\"\r\n");
    WriteMainIni("\tLoadLastConfiguration = n1\r\n", Path("dup.kst"));
    Load();
    ASSERT_EQ(NumOfCamera, 4);
    // Five sections less one duplicate leave four rows. D comes from section 3 but sits in row 2,
    // and its CtrlIndex follows the row, not the section number.
    const char* names[] = {"A", "B", "D", "E"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Value(r, SysName), CamValue(names[r]));
        EXPECT_EQ(Value(r, CtrlIndex), CamValue(static_cast<std::int16_t>(r)));
    }
    // A missing address is filled with zeros, while a malformed one is kept as written.
    EXPECT_EQ(Value(2, SysMACAddress), CamValue("0.0.0.0.0.0"));
    EXPECT_EQ(Value(3, SysMACAddress), CamValue("not a mac"));
    EXPECT_FALSE(surface.toolbar);
    EXPECT_TRUE(boxes.Shown().empty());
}

// Sixteen is the most the program writes: sections after the ones counted
// are not read, and a count above sixteen is no count the program writes.
TEST_F(ConfigTest, AtMostSixteenCamerasAreLoaded)
{
    std::string sections;
    // The addresses all differ, so none of the twenty sections can be dropped as a duplicate and
    // the count alone decides.
    for (int i = 0; i < 20; ++i)
        sections += "[" + std::to_string(i) + "]\r\n\tSysMACAddress = s\"0.0.0.0.0." +
            std::to_string(i) + "\"\r\n";
    const std::string head = "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n\tNumOfCamera = ";
    Write("many.kst", head + "n16\r\n" + sections);
    WriteMainIni("\tLoadLastConfiguration = n1\r\n", Path("many.kst"));
    Load();
    EXPECT_EQ(NumOfCamera, 16);
    EXPECT_EQ(Value(15, SysMACAddress), CamValue("0.0.0.0.0.15"));
    EXPECT_TRUE(boxes.Shown().empty());

    Write("many.kst", head + "n20\r\n" + sections);
    Load();
    // The sixteen cameras of the first load must be gone as well: a refused profile leaves the
    // empty template and not the earlier rows.
    EXPECT_EQ(NumOfCamera, 0);
    EXPECT_EQ(PrivateConfig, Path("template/new.ini"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The box has to name the file, the section, the entry and the value as written, so that the
    // operator can find the spot.
    EXPECT_NE(boxes.Shown()[0].prompt.find(Path("many.kst") + "\n[Camera] NumOfCamera: n20 "),
        std::string::npos)
        << boxes.Shown()[0].prompt;
}

TEST_F(ConfigTest, SaveWritesDatesAsTextAndRemovesSectionsOfDeletedCameras)
{
    Write("cams.kst", kTwoCameraProfile);
    WriteMainIni("\tLoadLastConfiguration = n1\r\n", Path("cams.kst"));
    Load();
    CamTable[0].Prop[LastMotionTime].Value = DateFromParts(2026, 1, 2, 3, 4, 5);
    // Put into the row that is about to fall outside the count, to show that its contents do not
    // reach the file.
    CamTable[1].Prop[LoginPassword].Value = "stored-form";
    NumOfCamera = 1;  // the second camera was deleted
    ASSERT_TRUE(config.SaveConfig(Path("saved.kst")));
    // Saving converts the date in the table itself, not just in the file. Month, day, minute and
    // second have two digits, the hour has no leading zero.
    EXPECT_EQ(CamTable[0].Prop[LastMotionTime].Value, CamValue("2026/01/02 3:04:05"));
    const std::string saved = Read("saved.kst");
    EXPECT_NE(saved.find("\tLastMotionTime = s\"2026/01/02 3:04:05\"\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\tVersion = s\"3.42\"\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\tNumOfCamera = n1\r\n"), std::string::npos);
    // The loaded profile did have a section [1], so it is not enough to leave the second row
    // unwritten.
    EXPECT_EQ(saved.find("[1]"), std::string::npos);
    EXPECT_EQ(saved.find("stored-form"), std::string::npos);
    // A successful save makes the new path the current profile, here and in main.ini, so the next
    // start opens the saved file.
    EXPECT_EQ(PrivateConfig, Path("saved.kst"));
    EXPECT_NE(
        Read("main.ini").find("PrivateConfig = s\"" + Path("saved.kst") + "\""), std::string::npos);

    Load(1);
    EXPECT_EQ(NumOfCamera, 1);
}

// A pending snapshot is the run's own: a profile that names a file there
// (any file, also one the next snapshot would delete) loads as if no
// snapshot were pending, and a save stores no pending snapshot either.
TEST_F(ConfigTest, APendingSnapshotIsNeitherTakenFromNorStoredInTheProfile)
{
    // The added lines belong to the second camera because the base text ends in its section.
    Write("cams.kst",
        std::string(kTwoCameraProfile) + "\tCaptureFlag = b-1\r\n\tTempFileName = s\"" +
            Path("precious.jpg") + "\"\r\n");
    WriteMainIni("\tLoadLastConfiguration = n1\r\n", Path("cams.kst"));
    Load();
    ASSERT_EQ(NumOfCamera, 2);
    EXPECT_EQ(Value(1, CaptureFlag), CamValue(false));
    EXPECT_EQ(Value(1, TempFileName), CamValue(""));
    EXPECT_EQ(Value(1, SysName), CamValue("Hall")) << "the rest is read";

    // Now the first camera gets a snapshot that really is pending, to look at the saving side.
    CamTable[0].Prop[CaptureFlag].Value = CamValue(true);
    CamTable[0].Prop[TempFileName].Value = CamValue(Path("pending.tmp"));
    ASSERT_TRUE(config.SaveConfig(Path("saved.kst")));
    const std::string saved = Read("saved.kst");
    EXPECT_EQ(saved.find("pending.tmp"), std::string::npos);
    EXPECT_EQ(saved.find("precious.jpg"), std::string::npos);
    EXPECT_NE(saved.find("\tCaptureFlag = b0\r\n"), std::string::npos) << "kept for older readers";
    EXPECT_NE(saved.find("\tTempFileName = s\"\"\r\n"), std::string::npos);
    // The blanks go to the file alone. This differs from the dates, which a save does change in
    // the table.
    EXPECT_EQ(Value(0, CaptureFlag), CamValue(true)) << "the run's snapshot still pends";
    EXPECT_EQ(Value(0, TempFileName), CamValue(Path("pending.tmp")));
}

TEST_F(ConfigTest, FailedSaveReportsAndKeepsThePath)
{
    Load();
    // After a first start this is the template's path, although the new main.ini still holds an
    // empty PrivateConfig.
    const std::string before = PrivateConfig;
    // The folder does not exist, so the profile cannot be created there.
    EXPECT_FALSE(config.SaveConfig(Path("missing-folder/x.kst")));
    EXPECT_FALSE(config.LastSaveError().empty());
    EXPECT_EQ(PrivateConfig, before);
    // main.ini was saved before the profile failed: the next start must not
    // look for the profile that was never written.
    EXPECT_NE(Read("main.ini").find("PrivateConfig = s\"" + before + "\""), std::string::npos);
}

}  // namespace
}  // namespace kestrum::test
