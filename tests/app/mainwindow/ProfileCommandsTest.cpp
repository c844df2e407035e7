/*
 * Runs the New, Open, Save and Save As commands of ProfileCommands on files in a program folder,
 * with scripted dialogs and message boxes answering for the operator. A test first brings a
 * profile into use through OpenA or FileNew, then sets the dirty flag and the answers, and runs
 * the command. It then compares the flags, the caption, the files and the stops counted by the
 * fake cameras. The profile in use is global state, such as PrivateConfig, NumOfCamera and
 * CamTable, so the loops set it up anew in each round. Failed saves come from the failSave switch
 * of the fake stores.
 */
#include "tests/app/mainwindow/MainWindowFakes.h"
#include "app/mainwindow/ProfileCommands.h"

namespace kestrum::test {
namespace {

// There is no Version entry here, so finding Version in a file later proves that a save wrote it.
constexpr const char* kProfile =
    "[General]\r\n\tToolbar = b-1\r\n\tStatusbar = b-1\r\n"
    "[Camera]\r\n\tNumOfCamera = n1\r\n[0]\r\n\tSysName = s\"Gate\"\r\n";

class ProfileCommandsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Write("a.kst", kProfile);
        // The camera count is in order; only the Toolbar entry is lacking.
        Write(
            "refused.kst", "[General]\r\n\tStatusbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n0\r\n");
        std::int16_t failed = 0;
        config.LoadConfig(failed, 0);
        ASSERT_EQ(failed, 0);
        // The caption depends on this flag, so it is set before ShowCaption.
        cmd.IsTemplateProfile = true;
        cmd.ShowCaption();
    }

    // Opens a.kst so that a path profile is in use; changes made before are
    // dropped.
    void OpenA()
    {
        // With the flag still set, FileOpen would ask about saving, and no answer is scripted for
        // that.
        cmd.m_bIsConfigDirty = false;
        dialogs.openAnswer = Path("a.kst");
        cmd.FileOpen();
        ASSERT_EQ(PrivateConfig, Path("a.kst"));
        // Cleared after the open, so that a test counts only the callbacks of its own command. The
        // stops of the cameras are not cleared here.
        rebuilds = refreshes = 0;
    }

    FakeDialogs dialogs;
    int rebuilds = 0, refreshes = 0;
    bool dirty = false, isTemplate = false;
    // Members are initialised in the order of their declaration, so cmd has to stay below dialogs,
    // the counters and the two flags that it is given.
    ProfileCommands cmd {{config, surface, dialogs, [this] { ++rebuilds; }, [this] { ++refreshes; },
        dirty, isTemplate}};
    const std::string templateCaption = "Kestrum - [New Configuration]";
};

TEST_F(ProfileCommandsTest, OpenOfAProfileLoadsItAndConnectsItsCameras)
{
    OpenA();
    // OpenA has left one camera in use, which gives this second open something to stop.
    dialogs.openAnswer = Path("a.kst");
    cmd.FileOpen();
    EXPECT_EQ(NumOfCamera, 1);
    EXPECT_EQ(surface.caption, "Kestrum - " + Path("a.kst"));
    EXPECT_FALSE(cmd.IsTemplateProfile);
    EXPECT_FALSE(cmd.m_bIsConfigDirty);
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(cams.cam[0].stops, 1);  // the camera of the first open was stopped by the second
}

TEST_F(ProfileCommandsTest, NewStopsEachCameraOnItsOwnControl)
{
    OpenA();
    // As after deleting the first of two cameras: row 0 keeps control 1.
    CamTable[0].Prop[CtrlIndex].Value = CamValue(std::int32_t {1});
    cmd.FileNew();
    // The stop follows the row's CtrlIndex, which is 1, and not the row number 0.
    EXPECT_EQ(cams.cam[1].stops, 1);
    EXPECT_EQ(cams.cam[0].stops, 0);
}

struct OpenCase {
    const char* what;
    std::optional<std::string> chosen;  // relative to the program folder
    bool dirtyBefore;
    // 0 scripts no answer, for the cases in which no question is expected.
    int saveAnswer;
    bool dirty, isTemplate;
    const char* caption;  // "path", "template" or "unchanged"
    const char* profile;  // expected PrivateConfig, relative
};

TEST_F(ProfileCommandsTest, OpenStateTable)
{
    // Choosing the template through Open marks it as changed, whereas FileNew leaves it unmarked.
    // A file that is gone ends the same way, on the template.
    const OpenCase cases[] = {
        {"the template itself", std::string("template/new.ini"), false, 0, true, true, "template",
            "template/new.ini"},
        {"a vanished file", std::string("gone.kst"), false, 0, true, true, "template",
            "template/new.ini"},
        {"refused file", std::string("refused.kst"), false, 0, false, false, "unchanged", "a.kst"},
        {"cancelled after No", std::nullopt, true, vbNo, false, false, "unchanged", "a.kst"},
    };
    for (const auto& c : cases) {
        OpenA();
        // OpenA stops the camera of the round before, so the count starts again after it.
        cams.cam[0].stops = 0;
        cmd.m_bIsConfigDirty = c.dirtyBefore;
        if (c.saveAnswer)
            boxes.SetNextAnswer(c.saveAnswer);
        // Cases marked "unchanged" compare with this caption.
        const std::string before = surface.caption;
        dialogs.openAnswer = c.chosen ? std::optional<std::string>(Path(*c.chosen)) : std::nullopt;
        cmd.FileOpen();
        EXPECT_EQ(cmd.m_bIsConfigDirty, c.dirty) << c.what;
        EXPECT_EQ(cmd.IsTemplateProfile, c.isTemplate) << c.what;
        EXPECT_EQ(PrivateConfig, Path(c.profile)) << c.what;
        const std::string caption = std::string(c.caption) == "template" ? templateCaption
            : std::string(c.caption) == "path" ? "Kestrum - " + PrivateConfig
                                               : before;
        EXPECT_EQ(surface.caption, caption) << c.what;
        // Only a profile that is loaded stops the cameras; a cancelled or
        // refused open leaves them running.
        EXPECT_EQ(cams.cam[0].stops, c.chosen && std::string(c.caption) != "unchanged" ? 1 : 0)
            << c.what;
    }
}

// A file without a toolbar entry, or whose camera count cannot be read, is
// refused before anything changes: the list keeps the profile in use, and a
// save neither writes its cameras into the file nor deletes the file's own.
TEST_F(ProfileCommandsTest, RefusedOpenKeepsTheProfileInUse)
{
    const std::string cameras = "[0]\r\n\tSysName = s\"North\"\r\n[1]\r\n\tSysName = s\"South\"\r\n"
                                "[2]\r\n\tSysName = s\"West\"\r\n";
    // The Toolbar entry is present, so text.kst and huge.kst can only be refused for their count:
    // one is text, the other is too large for 16 bits.
    const std::string general = "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n";
    Write("text.kst", general + "\tNumOfCamera = s\"three\"\r\n" + cameras);
    Write("huge.kst", general + "\tNumOfCamera = n70000\r\n" + cameras);
    for (const char* file : {"refused.kst", "text.kst", "huge.kst"}) {
        OpenA();
        const std::string before = Read(file);
        boxes.ClearShown();
        dialogs.openAnswer = Path(file);
        cmd.FileOpen();
        ASSERT_EQ(boxes.Shown().size(), 1u) << file;
        // rfind with position 0 tests whether the prompt starts with this text. What follows the
        // bracket differs from file to file and is left open.
        EXPECT_EQ(boxes.Shown()[0].prompt.rfind(
                      "This file is not a Kestrum profile.\n\n" + Path(file) + "\n[", 0),
            0u)
            << boxes.Shown()[0].prompt;
        EXPECT_EQ(boxes.Shown()[0].buttons, vbCritical) << file;
        EXPECT_EQ(ProfileIni->Filename(), Path("a.kst")) << file;
        EXPECT_EQ(PrivateConfig, Path("a.kst")) << file;
        EXPECT_EQ(surface.caption, "Kestrum - " + Path("a.kst")) << file;
        // Row 0 is read next, so the test must stop if there is no such row.
        ASSERT_EQ(NumOfCamera, 1) << file;
        EXPECT_EQ(CamTable[0].Prop[SysName].Value.toText(), "Gate") << file;
        // FileSave writes nothing unless the flag is set. The save then shows which file the
        // program takes for the profile in use.
        cmd.m_bIsConfigDirty = true;
        cmd.FileSave();
        EXPECT_EQ(Read(file), before) << file;
        EXPECT_NE(Read("a.kst").find("Version = s\"3.42\""), std::string::npos) << file;
        // Puts back the text without Version. Otherwise the next round would find the entry
        // written in this one.
        Write("a.kst", kProfile);
    }
}

// When main.ini cannot be saved, New and Open end before the profile is
// loaded: the profile in use must keep its own path, so that the next save
// writes it there and not over the template or the chosen file.
TEST_F(ProfileCommandsTest, FailedMainIniSaveKeepsTheProfileUnderItsPath)
{
    Write("b.kst", "[General]\r\n\tToolbar = b-1\r\n[Camera]\r\n\tNumOfCamera = n0\r\n");
    const std::string templ = Read("template/new.ini");
    const std::string b = Read("b.kst");
    // false runs New, true runs Open.
    for (const bool open : {false, true}) {
        OpenA();
        cams.cam[0].stops = 0;
        boxes.ClearShown();
        auto mainIni = std::static_pointer_cast<FakeSettingsFile>(MainIni);
        mainIni->failSave = true;
        if (open) {
            dialogs.openAnswer = Path("b.kst");
            cmd.FileOpen();
        } else {
            cmd.FileNew();
        }
        // Saving has to work again before the FileSave below and before OpenA in the next round.
        mainIni->failSave = false;
        EXPECT_EQ(PrivateConfig, Path("a.kst")) << open;
        EXPECT_EQ(NumOfCamera, 1) << open;
        // main.ini is saved before anything stops: the camera goes on, and
        // the operator hears why.
        EXPECT_EQ(cams.cam[0].stops, 0) << open;
        ASSERT_EQ(boxes.Shown().size(), 1u) << open;
        EXPECT_NE(
            boxes.Shown()[0].prompt.find(Path("main.ini") + " cannot name "), std::string::npos)
            << boxes.Shown()[0].prompt;
        cmd.m_bIsConfigDirty = true;
        cmd.FileSave();
        EXPECT_EQ(Read("template/new.ini"), templ) << open;
        EXPECT_EQ(Read("b.kst"), b) << open;
        EXPECT_NE(Read("a.kst").find("Version = s\"3.42\""), std::string::npos) << open;
    }
}

// Yes to "save changes?" and the changes were not saved (the store failed,
// or Save As was cancelled): New and Open stop, and the profile keeps its
// path, its cameras and its changes, still marked as changed.
TEST_F(ProfileCommandsTest, UnsavedChangesAfterYesKeepTheProfile)
{
    Write("b.kst", kProfile);
    struct {
        const char* what;
        bool onTemplate;
        bool open;
    } cases[] = {
        {"failed save before New", false, false},
        {"failed save before Open", false, true},
        {"cancelled Save As before New", true, false},
        {"cancelled Save As before Open", true, true},
    };
    for (const auto& c : cases) {
        if (c.onTemplate) {
            cmd.FileNew();
            NumOfCamera = 1;  // a camera added to the template
        } else {
            OpenA();
        }
        // The file still says "Gate", so "Porch" survives only if the profile is not loaded again.
        CamTable[0].Prop[SysName].Value = CamValue("Porch");
        cmd.m_bIsConfigDirty = true;
        const std::string profile = PrivateConfig;
        const std::string caption = surface.caption;
        const std::string onDisk = Read("a.kst");
        rebuilds = refreshes = dialogs.opens = 0;
        cams.cam[0].stops = 0;
        boxes.ClearShown();
        boxes.SetNextAnswer(vbYes);
        dialogs.saveAnswer = std::nullopt;
        // An answer is ready, but dialogs.opens must stay 0: the command has to end before it asks
        // for a file.
        dialogs.openAnswer = Path("b.kst");
        // Fetched only now, so that it is the store of the profile this round has brought into
        // use.
        auto store = std::static_pointer_cast<FakeSettingsFile>(ProfileIni);
        // A profile with a path fails in its store; the template fails because saveAnswer is
        // empty, which cancels Save As.
        store->failSave = !c.onTemplate;
        if (c.open)
            cmd.FileOpen();
        else
            cmd.FileNew();
        store->failSave = false;
        EXPECT_EQ(PrivateConfig, profile) << c.what;
        EXPECT_EQ(ProfileIni->Filename(), profile) << c.what;
        EXPECT_EQ(NumOfCamera, 1) << c.what;
        EXPECT_EQ(CamTable[0].Prop[SysName].Value.toText(), "Porch") << c.what;
        EXPECT_TRUE(cmd.m_bIsConfigDirty) << c.what;
        EXPECT_EQ(cmd.IsTemplateProfile, c.onTemplate) << c.what;
        EXPECT_EQ(surface.caption, caption) << c.what;
        EXPECT_EQ(dialogs.opens, 0) << c.what;
        EXPECT_EQ(rebuilds + refreshes, 0) << c.what;
        EXPECT_EQ(cams.cam[0].stops, 0) << c.what;
        EXPECT_EQ(Read("a.kst"), onDisk) << c.what;
        // Only the failed store is reported; a cancelled Save As says nothing.
        EXPECT_EQ(boxes.Shown().size(), c.onTemplate ? 1u : 2u) << c.what;
        // The flag is still set as the test demands, and would make FileNew in the next round ask
        // about saving.
        cmd.m_bIsConfigDirty = false;
    }
}

TEST_F(ProfileCommandsTest, NewLoadsTheTemplateClean)
{
    OpenA();
    cmd.m_bIsConfigDirty = true;
    boxes.SetNextAnswer(vbNo);
    cmd.FileNew();
    EXPECT_EQ(
        boxes.Shown().back().prompt, "The profile has changed. Do you want to save the changes?");
    EXPECT_EQ(PrivateConfig, Path("template/new.ini"));
    EXPECT_EQ(NumOfCamera, 0);
    EXPECT_TRUE(cmd.IsTemplateProfile);
    EXPECT_FALSE(cmd.m_bIsConfigDirty);
    EXPECT_EQ(surface.caption, templateCaption);
    EXPECT_EQ(rebuilds, 1);
    // New rebuilds the list but refreshes no cameras, whereas Open does both.
    EXPECT_EQ(refreshes, 0);
    // The change of profile must also reach main.ini on disk.
    EXPECT_NE(Read("main.ini").find("PrivateConfig = s\"" + Path("template/new.ini") + "\""),
        std::string::npos);
}

TEST_F(ProfileCommandsTest, NewWithoutTemplateClosesTheWindow)
{
    // New has nothing to fall back on: without the template the operator is told and the window
    // closes.
    QFile::remove(QString::fromStdString(Path("template/new.ini")));
    cmd.FileNew();
    EXPECT_TRUE(surface.closed);
    EXPECT_EQ(boxes.Shown().back().prompt,
        "The profile template template/new.ini is missing. Kestrum will close.");
}

struct SaveCase {
    const char* what;
    bool onTemplate;
    bool dirty;
    std::optional<std::string> saveAs;
    bool storeFails;
    // written means that the target file holds the Version entry, reported that the first box has
    // the title SaveConfig.
    bool dirtyAfter, templateAfter, written, reported;
};

TEST_F(ProfileCommandsTest, SaveStateTable)
{
    const SaveCase cases[] = {
        {"path profile", false, true, std::nullopt, false, false, false, true, false},
        {"not dirty writes nothing", false, false, std::nullopt, false, false, false, false, false},
        {"template runs Save As", true, true, std::string("new.kst"), false, false, false, true,
            false},
        {"Save As cancelled keeps the flag", true, true, std::nullopt, false, true, true, false,
            false},
        {"failed save keeps the flag", false, true, std::nullopt, true, true, false, false, true},
        {"failed Save As keeps the template", true, true, std::string("new.kst"), true, true, true,
            false, true},
    };
    for (const auto& c : cases) {
        if (c.onTemplate) {
            cmd.FileNew();
        } else {
            OpenA();
        }
        const std::string target = c.onTemplate ? Path("new.kst") : Path("a.kst");
        // Both targets are reset after the profile is in use, so a Version found later comes from
        // the save under test.
        QFile::remove(QString::fromStdString(Path("new.kst")));
        Write("a.kst", kProfile);
        const std::string caption = surface.caption;
        // Drops boxes shown while the profile was brought into use; Shown()[0] must belong to the
        // save.
        boxes.ClearShown();
        cmd.m_bIsConfigDirty = c.dirty;
        dialogs.saveAnswer = c.saveAs ? std::optional<std::string>(Path(*c.saveAs)) : std::nullopt;
        // Both stores fail, so the case does not depend on which one the save reaches first.
        std::static_pointer_cast<FakeSettingsFile>(ProfileIni)->failSave = c.storeFails;
        std::static_pointer_cast<FakeSettingsFile>(MainIni)->failSave = c.storeFails;
        cmd.FileSave();
        std::static_pointer_cast<FakeSettingsFile>(ProfileIni)->failSave = false;
        std::static_pointer_cast<FakeSettingsFile>(MainIni)->failSave = false;
        EXPECT_EQ(cmd.m_bIsConfigDirty, c.dirtyAfter) << c.what;
        EXPECT_EQ(cmd.IsTemplateProfile, c.templateAfter) << c.what;
        // After a cancelled Save As there is no new.kst, so the search finds nothing and the case
        // counts as not written.
        EXPECT_EQ(Read(c.onTemplate ? "new.kst" : "a.kst").find("Version = s\"3.42\"") !=
                std::string::npos,
            c.written)
            << c.what;
        EXPECT_EQ(!boxes.Shown().empty() && boxes.Shown()[0].title == "SaveConfig", c.reported)
            << c.what;
        if (c.written)
            EXPECT_EQ(surface.caption, "Kestrum - " + target) << c.what;
        else
            EXPECT_EQ(surface.caption, caption) << c.what;
    }
}

TEST_F(ProfileCommandsTest, SaveAsUsesTheNameAsTyped)
{
    // The name has no extension, and none may be added to the file or in the caption. The profile
    // then has a path and is no longer the template.
    dialogs.saveAnswer = Path("noext");
    cmd.FileSaveAs();
    EXPECT_FALSE(Read("noext").empty());
    EXPECT_EQ(surface.caption, "Kestrum - " + Path("noext"));
    EXPECT_FALSE(cmd.IsTemplateProfile);
}

}  // namespace
}  // namespace kestrum::test
