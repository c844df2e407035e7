// The folder dialogs: the label, the chosen path and New Folder inside the
// folder shown, never outside it.

#include "app/mainwindow/FolderSelection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace kestrum::test {
namespace {

namespace fs = std::filesystem;

class FolderSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Root() const { return dir.path().toStdString(); }
    QTemporaryDir dir;
};

TEST_F(FolderSelectionTest, NewFolderNamesThatLeaveTheFolderAreRefused)
{
    struct Case {
        const char* name;
        bool ok;
    };
    const Case cases[] = {{"recordings", true}, {"Front door 2", true}, {"..", false}, {".", false},
        {"a/b", false}, {"..\\up", false}, {"tab\there", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FolderSelection s(Root());
        EXPECT_EQ(s.NewFolder(c.name), c.ok);
        if (c.ok) {
            EXPECT_TRUE(fs::is_directory(Root() + "/" + c.name));
            EXPECT_EQ(s.Path, Root() + "/" + c.name);
            EXPECT_EQ(s.DirPath(), s.Path);
            EXPECT_EQ(s.Label(), " " + s.Path);
        } else {
            EXPECT_EQ(s.Path, "");
            EXPECT_EQ(s.DirPath(), Root());
            EXPECT_EQ(s.Label(), Root() + "/" + c.name);  // the attempted path stays shown
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()), 2);
}

TEST_F(FolderSelectionTest, OkCancelAndTheRoot)
{
    FolderSelection s(Root());
    EXPECT_EQ(s.Label(), " " + Root());
    s.OK();
    EXPECT_FALSE(s.Cancel);
    EXPECT_EQ(s.Path, Root());

    s.NewFolder("");
    EXPECT_EQ(s.Label(), Root());  // cancelled New Folder: no leading blank
    s.CancelClick();
    EXPECT_TRUE(s.Cancel);

    EXPECT_EQ(JoinFolder("/", "media"), "/media");
    EXPECT_EQ(JoinFolder("/srv/cams", "media"), "/srv/cams/media");

    // An existing folder is opened, not created again; Path keeps its value.
    fs::create_directory(Root() + "/old");
    FolderSelection again(Root());
    EXPECT_TRUE(again.NewFolder("old"));
    EXPECT_EQ(again.Path, "");
    EXPECT_EQ(again.DirPath(), Root() + "/old");

    s.DriveChange(Root() + "/missing-drive");
    EXPECT_EQ(s.DirPath(), Root());
    const auto drives = FolderDrives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
}

// The root is always a drive, and the first, also where it is no mount point
// of its own (a plain chroot) or where it is mounted twice.
TEST(FolderDrivesTest, TheRootFirstWhetherMountedOrNot)
{
    using Drives = std::vector<std::string>;
    struct Case {
        const char* name;
        Drives mounted;
        Drives drives;
    };
    const Case cases[] = {
        {"root only", {"/"}, {"/"}},
        {"root last", {"/boot", "/home", "/"}, {"/", "/boot", "/home"}},
        {"no root (chroot)", {"/proc", "/dev/shm"}, {"/", "/proc", "/dev/shm"}},
        {"nothing mounted", {}, {"/"}},
        {"root twice", {"/", "/media/usb", "/"}, {"/", "/media/usb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderDrives(c.mounted), c.drives);
    }
}

}  // namespace
}  // namespace kestrum::test
