// The folder dialogs as the operator uses them: New Folder inside the folder
// shown, refused names, OK and the close box.

#include "tests/app/mainwindow/MainWindowFakes.h"
#include "tests/app/mainwindow/WidgetTestApp.h"
#include "app/mainwindow/frmNewFolder.h"
#include "app/mainwindow/frmSelectDir.h"
#include "platform/ui/MsgBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

namespace kestrum::test {
namespace {

class frmSelectDirTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        WidgetTestApp();
        ProgramFolderTest::SetUp();
        auto lang = std::make_shared<FakeSettingsFile>();
        lang->EntryCreateOrReplace(
            "frmSelectDir", "str_frmSelectDir_Msg1", CamValue("cannot create"), {});
        lang->EntryCreateOrReplace(
            "frmSelectDir", "str_frmSelectDir_Msg2", CamValue("cannot keep the path"), {});
        LanguageTable = lang;
    }
    void TearDown() override
    {
        kui::Forms::Unload<frmSelectDir>();
        kui::Forms::Unload<frmNewFolder>();
        ProgramFolderTest::TearDown();
    }
    // Types name into frmNewFolder and presses OK (Cancel when name is null).
    void AnswerNewFolder(const char* name)
    {
        modals.OnNextModal([name](kui::Form& f) {
            auto& d = static_cast<frmNewFolder&>(f);
            EXPECT_FALSE(d.cmdOK->isEnabled());
            if (!name) {
                d.cmdCancel_Click();
                return;
            }
            d.txtNewFolder->setText(name);
            d.cmdOK_Click();
        });
    }

    kui::ScriptedModals modals;
    kui::ScriptedMessageBoxes msgboxes;
};

TEST_F(frmSelectDirTest, NewFolderCreatesInsideTheFolderShown)
{
    struct Case {
        const char* typed;  // nullptr: New Folder cancelled
        bool created;
        bool message;
    };
    const Case cases[] = {{"clips", true, false}, {"../escape", false, true}, {"..", false, true},
        {nullptr, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "(cancelled)");
        std::string label, path;
        modals.OnNextModal([&](kui::Form& f) {
            auto& d = static_cast<frmSelectDir&>(f);
            d.SetDirPath(ProgramFolder);
            AnswerNewFolder(c.typed);
            d.cmdNewFolder_Click();
            label = d.lblPath->text().toStdString();
            d.cmdOK_Click();
        });
        const std::size_t boxes = msgboxes.Shown().size();
        frmSelectDir& dialog = kui::Forms::Get<frmSelectDir>();
        dialog.Show(vbModal);
        EXPECT_FALSE(dialog.Cancel());
        EXPECT_EQ(msgboxes.Shown().size(), boxes + (c.message ? 1 : 0));
        if (c.created) {
            EXPECT_TRUE(std::filesystem::is_directory(ProgramFolder + "/" + c.typed));
            EXPECT_EQ(label, " " + ProgramFolder + "/" + c.typed);
            EXPECT_EQ(dialog.Path(), ProgramFolder + "/" + c.typed);
        } else if (c.typed) {
            EXPECT_EQ(msgboxes.Shown().back().prompt, "cannot create");
            EXPECT_EQ(label, ProgramFolder + "/" + c.typed);
        } else {
            EXPECT_EQ(
                label, ProgramFolder);  // cancelled: the folder shown, without the leading blank
            EXPECT_EQ(dialog.Path(), ProgramFolder);
        }
        kui::Forms::Unload<frmSelectDir>();
    }
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(ProgramFolder).parent_path() / "escape"));
}

// A folder whose path the profile could not keep (both quote marks) is
// neither made by New Folder nor chosen: OK says why and the dialog stays
// open on it.
TEST_F(frmSelectDirTest, FolderWhosePathHoldsBothQuoteMarksIsNotChosen)
{
    const std::string quoted = ProgramFolder + "/Gate's \"A\"";
    bool stayed = false;
    modals.OnNextModal([&](kui::Form& f) {
        auto& d = static_cast<frmSelectDir&>(f);
        d.SetDirPath(ProgramFolder);
        AnswerNewFolder("Gate's \"A\"");
        d.cmdNewFolder_Click();
        EXPECT_FALSE(std::filesystem::exists(quoted));
        ASSERT_TRUE(std::filesystem::create_directory(quoted));  // made by other means
        d.SetDirPath(quoted);
        d.cmdOK_Click();
        stayed = d.isVisible();
        d.cmdCancel_Click();
    });
    frmSelectDir& dialog = kui::Forms::Get<frmSelectDir>();
    dialog.Show(vbModal);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(msgboxes.Shown().size(), 2u);
    EXPECT_EQ(msgboxes.Shown()[0].prompt, "cannot create");
    EXPECT_EQ(msgboxes.Shown()[1].prompt, LangText("frmSelectDir", "str_frmSelectDir_Msg2"));
    EXPECT_EQ(msgboxes.Shown()[1].Icon(), vbCritical);
    EXPECT_TRUE(dialog.Cancel());
    EXPECT_NE(dialog.Path(), quoted);
}

TEST_F(frmSelectDirTest, CloseBoxCancels)
{
    modals.OnNextModal([](kui::Form&) {});  // left open: the operator closes it
    frmSelectDir& dialog = kui::Forms::Get<frmSelectDir>();
    QPointer<frmSelectDir> alive(&dialog);
    dialog.Show(vbModal);
    ASSERT_FALSE(alive.isNull());  // deleted only later, so the caller can read it
    EXPECT_TRUE(alive->Cancel());
    EXPECT_FALSE(kui::Forms::IsLoaded<frmSelectDir>());
}

}  // namespace
}  // namespace kestrum::test
