/*
 * Checks the disk queries against the machine's own file system and against a mount table written
 * for the test. Free space is compared with statvfs readings taken just before and after the call.
 * MountTableTest points CAPIDisks at its own table, so that the number and order of drives are
 * known, and puts the system's table back afterwards. The remaining tests cover texts and drive
 * letters, including the message boxes shown for numbers that have no letter.
 */
#include "app/foundation/CAPIDisks.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/MsgBox.h"

namespace {

// f_bavail counts the blocks open to ordinary users, in units of f_frsize. Both are converted
// before multiplying, so the product cannot overflow an integer type.
double StatvfsFree(const QString& path)
{
    struct statvfs st { };
    EXPECT_EQ(statvfs(QFile::encodeName(path).constData(), &st), 0);
    return static_cast<double>(st.f_bavail) * static_cast<double>(st.f_frsize);
}

TEST(CAPIDisksTest, FreeSpaceOfAFolderAndOfOneNotYetMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CAPIDisks disks;
    // Other programs write to the same disk: the answer must lie between two
    // measurements taken around it, give or take what they write meanwhile.
    const double slack = 512.0 * 1024 * 1024;
    // The second folder does not exist, yet it must get an answer within the same bounds, that of
    // the disk it would be made on.
    for (const QString& folder : {dir.path(), dir.path() + "/not/made/yet"}) {
        double before = StatvfsFree(dir.path());
        auto measured = disks.DiskFreeSpace(folder);
        double after = StatvfsFree(dir.path());
        ASSERT_TRUE(measured) << folder.toStdString();
        // Space can grow or shrink between the two readings, so the lower and upper bounds are
        // picked by min and max rather than by time.
        EXPECT_GE(*measured, std::min(before, after) - slack);
        EXPECT_LE(*measured, std::max(before, after) + slack);
    }
    EXPECT_FALSE(disks.DiskFreeSpace(""));
}

class MountTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QFile table(dir_.filePath("mounts"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        // Six rows and an empty line give three drives: proc is left out, the second "/" row
        // counts once, and the octal escape \040 is read back as a blank.
        table.write("/dev/root / ext4 rw,relatime 0 0\n"
                    "proc /proc proc rw 0 0\n"
                    "tmpfs " +
            QFile::encodeName(dir_.path()) +
            " tmpfs rw 0 0\n"
            "server:/x /mnt/with\\040blank nfs rw 0 0\n"
            "/dev/root / ext4 rw 0 0\n"
            "\n");
        table.close();
        CAPIDisks::SetMountTable(table.fileName());
    }
    // The table's path is static and outlasts the fixture, so later tests would otherwise read a
    // file that has been deleted.
    void TearDown() override { CAPIDisks::SetMountTable("/proc/self/mounts"); }
    QTemporaryDir dir_;
    CAPIDisks disks_;
};

TEST_F(MountTableTest, DrivesAreTheRealFileSystemsInTableOrder)
{
    EXPECT_EQ(disks_.GetDriveCount(), 3);
    EXPECT_EQ(disks_.LogicalDrives(0), "/");
    EXPECT_EQ(disks_.LogicalDrives(1), dir_.path());
    EXPECT_EQ(disks_.LogicalDrives(2), "/mnt/with blank");
    EXPECT_EQ(disks_.LogicalDrives(3), "");
    EXPECT_EQ(disks_.LogicalDrives(-1), "");
}

TEST_F(MountTableTest, MembersOfAReadableAndAnUnreadableDrive)
{
    // Drive 1 is the temporary folder, which exists, so its values can be read.
    EXPECT_TRUE(disks_.IsDriveReady(1));
    EXPECT_EQ(disks_.DriveFileSystemType(1), "tmpfs");
    EXPECT_EQ(disks_.DriveType(1), CAPIDisks::kRamDisk);
    EXPECT_GT(disks_.DiskTotalSpace(1), 0);
    EXPECT_FALSE(disks_.DriveSerialNumber(1).isEmpty());
    EXPECT_EQ(disks_.DriveFlags(1), 3);
    // The network mount point does not exist here: nothing can be read.
    EXPECT_FALSE(disks_.IsDriveReady(2));
    // An unreadable drive gives -1 for its size, which no real size can be, while its type and
    // flags are 0 and its texts are empty.
    EXPECT_EQ(disks_.DiskTotalSpace(2), -1);
    EXPECT_EQ(disks_.DriveType(2), 0);
    EXPECT_EQ(disks_.DriveFlags(2), 0);
    EXPECT_EQ(disks_.DriveFileSystemType(2), "");
    EXPECT_EQ(disks_.DriveSerialNumber(2), "");
    EXPECT_EQ(disks_.DriveLabel(2), "");
}

TEST(CAPIDisksTextTest, FixedTexts)
{
    CAPIDisks disks;
    // 3 is 1 | 2, and each set bit adds its text, joined by a comma and a blank.
    EXPECT_EQ(disks.VolumeFlagsToString(3),
        "Supports case-sensitive searching, Permits case-sensitive names");
    EXPECT_EQ(disks.VolumeFlagsToString(0), "");
    EXPECT_EQ(disks.VolumeFlagsToString(32768 | 16),
        "Supports file-level compression, Volume is compressed");
    // The last entry is for type 7, one past the known types, which gives an empty text.
    const char* types[] = {
        "Unknown", "No root", "Removable", "Fixed", "Remote", "CDROM", "RAM Disk", ""};
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(disks.DriveTypeToString(t), types[t]);
    EXPECT_EQ(disks.DriveLetterFromNumber(0), "A");
    EXPECT_EQ(disks.DriveLetterFromNumber(2), "C");
    EXPECT_EQ(TrimNulls(QString("ab") + QChar(0) + "cd"), "ab");
    EXPECT_EQ(TrimNulls(QString(QChar(0)) + "x"), "");
    EXPECT_EQ(TrimNulls("abc"), "abc");
}

TEST(CAPIDisksTextTest, DriveLetterOutsideTheCharacterCodesIsReported)
{
    // The character code is 65 plus the number. -66 gives -1 and 191 gives 256, both outside 0 to
    // 255, hence error 5. 32767 + 65 does not fit in 16 bits, so it fails earlier with error 6.
    // The last accepted numbers are -65 and 190, for codes 0 and 255.
    struct Case {
        std::int16_t number;
        const char* box;
    } cases[] = {{-66, "Error: 5. Invalid procedure call or argument"},
        {191, "Error: 5. Invalid procedure call or argument"}, {32767, "Error: 6. Overflow"}};
    CAPIDisks disks;
    for (const auto& c : cases) {
        kui::ScriptedMessageBoxes boxes;
        EXPECT_EQ(disks.DriveLetterFromNumber(c.number), "") << c.number;
        ASSERT_EQ(boxes.Shown().size(), 1u) << c.number;
        EXPECT_EQ(boxes.Shown()[0].prompt, c.box);
        EXPECT_EQ(boxes.Shown()[0].title, "DriveLetterFromNumber");
    }
    EXPECT_EQ(disks.DriveLetterFromNumber(-65), QString(QChar(0)));
    EXPECT_EQ(disks.DriveLetterFromNumber(190), QString(QChar(255)));
}

}  // namespace
