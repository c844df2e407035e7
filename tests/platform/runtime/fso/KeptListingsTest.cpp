/*
 * Checks that folder listings kept between calls stay equal to a fresh reading of the folder. Each
 * test lists a folder once, changes something in it or behind its links, lists it again and
 * compares the result with what fso::Folder reads at that moment. Whether a folder is kept at all
 * is judged by counting the process's inotify descriptors, and the tests that depend on it skip
 * when no queue was opened. Other tests cover giving up queues, changes made in the middle of a
 * listing, errors, and single files read afresh.
 */
#include "platform/runtime/fso/KeptListings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace fso {

// Stands in the entry's own namespace because the comparison inside std::vector and gtest finds it
// through the argument's type; in the unnamed namespace below it would not be found.
bool operator==(const FileEntry& a, const FileEntry& b)
{
    return a.name == b.name && a.size == b.size && a.modified == b.modified;
}

// gtest finds this by the argument's type too. The time is printed as a raw count, so that even
// the smallest difference shows in a failure.
void PrintTo(const FileEntry& e, std::ostream* out)
{
    *out << e.name << " (" << e.size << " bytes, " << e.modified.time_since_epoch().count() << ")";
}

}  // namespace fso

namespace {

// Each test gets its own root with two folders: cam, which is listed, and other, which holds link
// targets and second names outside the listed folder.
class KeptListingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() /
            ("kestrum-kept-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "cam");
        fs::create_directories(root / "other");
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path Cam() const { return root / "cam"; }

    fs::path root;
};

// Writes a file of that size with that modification (and access) time, in
// seconds since the epoch.
void Write(const fs::path& path, std::size_t size, time_t seconds)
{
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    // The times are set after the stream has closed, since a later write would stamp the file with
    // the current time.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A fixed count of seconds, not measured from the clock. Changes below often go 9000 seconds
// further back, to 1699991000, so looking only for newer times would miss them.
constexpr time_t kHourAgo = 1'700'000'000;

// The program's notice queues open now.
int NoticeQueues()
{
    // Each entry in /proc/self/fd is a link whose text tells what the descriptor is. The
    // error_code form gives an empty path for a descriptor that has closed meanwhile, which then
    // is not counted.
    int queues = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (fs::read_symlink(fd.path(), ec).string() == "anon_inode:inotify")
            ++queues;
    }
    return queues;
}

TEST_F(KeptListingsTest, SecondListingShowsWhatChangedSinceTheFirst)
{
    // Each change must alter the listing, and each reaches the file by another route: its name, an
    // open descriptor, a link or a second name.
    const struct {
        const char* change;
        std::function<void(const fs::path& cam, const fs::path& other)> make;
    } cases[] = {
        {"file added",
            [](const fs::path& cam, const fs::path&) { Write(cam / "n.avi", 9, kHourAgo); }},
        {"file removed", [](const fs::path& cam, const fs::path&) { fs::remove(cam / "a.avi"); }},
        {"replaced by rename",
            [](const fs::path& cam, const fs::path&) {
                // The new file is finished under another name first, so a.avi changes in one step,
                // to another inode with an older time.
                Write(cam / "new.tmp", 7, kHourAgo - 50);
                fs::rename(cam / "new.tmp", cam / "a.avi");
            }},
        {"time set back",
            [](const fs::path& cam, const fs::path&) {
                const timespec times[2] = {{kHourAgo - 9000, 0}, {kHourAgo - 9000, 0}};
                ::utimensat(AT_FDCWD, (cam / "a.avi").c_str(), times, 0);
            }},
        {"time alone set back through the open file",
            [](const fs::path& cam, const fs::path&) {
                const int fd = ::open((cam / "a.avi").c_str(), O_WRONLY);
                // UTIME_OMIT leaves the access time alone. Linux reports a modification time set
                // by itself as IN_MODIFY, but both times set together as IN_ATTRIB, so the two
                // need separate cases.
                const timespec times[2] = {{0, UTIME_OMIT}, {kHourAgo - 9000, 0}};
                ::futimens(fd, times);
                ::close(fd);
            }},
        {"time alone set back by its path",
            [](const fs::path& cam, const fs::path&) {
                const timespec times[2] = {{0, UTIME_OMIT}, {kHourAgo - 9000, 0}};
                ::utimensat(AT_FDCWD, (cam / "a.avi").c_str(), times, 0);
            }},
        {"written while held open",
            [](const fs::path& cam, const fs::path&) {
                // Left open past the second listing, as a recording being
                // made is, until the test program ends.
                const int fd = ::open((cam / "a.avi").c_str(), O_WRONLY | O_APPEND);
                // No close notice comes while the descriptor stays open, so the write itself must
                // reveal the growth from 5 to 9 bytes.
                ASSERT_EQ(::write(fd, "more", 4), 4);
            }},
        {"removed and made again",
            [](const fs::path& cam, const fs::path&) {
                // The file system may give the new file the old one's inode.
                fs::remove(cam / "a.avi");
                Write(cam / "a.avi", 3, kHourAgo - 9000);
            }},
        {"made anew unnamed and linked in under the old name",
            [](const fs::path& cam, const fs::path&) {
                // Removed first, so that the new file may get the old one's
                // inode; only its linking in names it.
                fs::remove(cam / "a.avi");
                // O_TMPFILE makes a file without a name in the folder, so its writing and its time
                // setting happen before a.avi exists again.
                const int fd = ::open(cam.c_str(), O_TMPFILE | O_WRONLY, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "xyz", 3), 3);
                const timespec times[2] = {{kHourAgo - 9000, 0}, {kHourAgo - 9000, 0}};
                ::futimens(fd, times);
                // Linking through /proc/self/fd with AT_SYMLINK_FOLLOW gives the open, unnamed
                // file a name.
                const std::string opened = "/proc/self/fd/" + std::to_string(fd);
                EXPECT_EQ(::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, (cam / "a.avi").c_str(),
                              AT_SYMLINK_FOLLOW),
                    0);
                ::close(fd);
            }},
        {"link led elsewhere",
            [](const fs::path& cam, const fs::path& other) {
                // The name stays the same while the size behind it goes from 10 to 12 bytes.
                fs::remove(cam / "l.avi");
                fs::create_symlink(other / "u.avi", cam / "l.avi");
            }},
        {"link's target set back",
            [](const fs::path&, const fs::path& other) {
                // Nothing happens inside cam here: the entry's details come from a file in the
                // other folder.
                Write(other / "t.avi", 11, kHourAgo - 9000);
            }},
        {"time set back through a hard link in another folder",
            [](const fs::path&, const fs::path& other) {
                // Both names share one inode, but a watch on cam does not report what is done
                // through a name in another folder. The listing of c.avi must change all the same.
                const timespec times[2] = {{kHourAgo - 9000, 0}, {kHourAgo - 9000, 0}};
                ::utimensat(AT_FDCWD, (other / "c-link.avi").c_str(), times, 0);
            }},
        {"written through a hard link in another folder",
            [](const fs::path&, const fs::path& other) {
                std::ofstream(other / "c-link.avi", std::ios::binary | std::ios::app) << "more";
            }},
        {"given a second name here and set back through it",
            [](const fs::path& cam, const fs::path&) {
                // The time is set through a2.avi, so a notice carries that name, although a.avi
                // changes with it.
                fs::create_hard_link(cam / "a.avi", cam / "a2.avi");
                const timespec times[2] = {{kHourAgo - 9000, 0}, {kHourAgo - 9000, 0}};
                ::utimensat(AT_FDCWD, (cam / "a2.avi").c_str(), times, 0);
            }},
        {"folder removed and made again",
            [](const fs::path& cam, const fs::path& other) {
                // The path stays the same but leads to a new folder; a watch on the old one says
                // nothing about the new one's files.
                fs::remove_all(cam);
                fs::create_directory(cam);
                Write(cam / "a.avi", 4, kHourAgo - 9000);
                Write(cam / "b.avi", 2, kHourAgo - 8000);
                fs::create_symlink(other / "t.avi", cam / "l.avi");
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // cam is built anew for each case, so no change carries over into the next.
        fs::remove_all(Cam());
        fs::create_directory(Cam());
        Write(Cam() / "a.avi", 5, kHourAgo);
        Write(Cam() / "b.avi", 6, kHourAgo + 1);
        Write(root / "other" / "t.avi", 10, kHourAgo + 2);
        Write(root / "other" / "u.avi", 12, kHourAgo + 3);
        fs::create_symlink(root / "other" / "t.avi", Cam() / "l.avi");
        fs::create_directory(Cam() / "sub");
        // A recording with a second name in another folder, as a backup by
        // hard links makes.
        Write(Cam() / "c.avi", 8, kHourAgo + 4);
        // The other folder is not emptied between cases, and creating a hard link fails when its
        // name is taken.
        fs::remove(root / "other" / "c-link.avi");
        fs::create_hard_link(Cam() / "c.avi", root / "other" / "c-link.avi");

        // Counted before the first listing, so that a queue opened by it shows as a difference.
        const int queues = NoticeQueues();
        fso::KeptListings kept;
        const std::vector<fso::FileEntry> first = kept.Entries(Cam());
        if (NoticeQueues() == queues)
            GTEST_SKIP() << "folders on this file system are read afresh, not kept";
        ASSERT_EQ(first, fso::Folder(Cam()).FileEntries());
        // a, b, c and the link l count; the sub-folder does not.
        ASSERT_EQ(first.size(), 4u);
        c.make(Cam(), root / "other");
        const std::vector<fso::FileEntry> second = kept.Entries(Cam());
        // Makes sure the change was visible at all; otherwise the comparison with the fresh
        // reading would prove nothing.
        EXPECT_NE(second, first);
        EXPECT_EQ(second, fso::Folder(Cam()).FileEntries());
    }
}

// A camera folder deleted for good does not hold its queue (a descriptor)
// for the rest of the program's run.
TEST_F(KeptListingsTest, AFolderThatWentGivesUpItsQueue)
{
    const int before = NoticeQueues();
    fso::KeptListings kept;
    for (const char* name : {"a", "b"}) {
        fs::create_directory(root / name);
        kept.Entries(root / name);
    }
    if (NoticeQueues() == before)
        GTEST_SKIP() << "folders on this file system are read afresh, not kept";
    // One queue for each of the two folders.
    ASSERT_EQ(NoticeQueues(), before + 2);
    // Made before the other goes, so that it cannot take over its inode.
    fs::create_directory(root / "c");
    fs::remove_all(root / "a");
    // Folder a is not asked for again: listing another folder must be enough to give up its queue.
    // One opened for c and one closed for a leave the count at two.
    kept.Entries(root / "c");
    EXPECT_EQ(NoticeQueues(), before + 2);
}

// A change another program makes in the moment between a listing's reading
// of the notices and of the folder is known by the name's new inode.
TEST_F(KeptListingsTest, AFileReplacedWhileTheNoticesAreReadIsReadAgain)
{
    const struct {
        const char* change;
        std::function<void(const fs::path& cam)> make;
    } cases[] = {
        {"replaced by rename",
            [](const fs::path& cam) {
                // Written while a.avi still exists, so the new file cannot share its inode.
                Write(cam / "new.tmp", 7, kHourAgo - 50);
                fs::rename(cam / "new.tmp", cam / "a.avi");
            }},
        {"made anew unnamed and linked in under the old name",
            [](const fs::path& cam) {
                const int fd = ::open(cam.c_str(), O_TMPFILE | O_WRONLY, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::write(fd, "xyz", 3), 3);
                const timespec times[2] = {{kHourAgo - 9000, 0}, {kHourAgo - 9000, 0}};
                ::futimens(fd, times);
                // Removed only after the unnamed file has an inode of its own, so the old number
                // cannot be reused for it.
                fs::remove(cam / "a.avi");
                const std::string opened = "/proc/self/fd/" + std::to_string(fd);
                EXPECT_EQ(::linkat(AT_FDCWD, opened.c_str(), AT_FDCWD, (cam / "a.avi").c_str(),
                              AT_SYMLINK_FOLLOW),
                    0);
                ::close(fd);
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        fs::remove_all(Cam());
        fs::create_directory(Cam());
        Write(Cam() / "a.avi", 5, kHourAgo);
        Write(Cam() / "b.avi", 6, kHourAgo + 1);
        int listings = 0;
        const int queues = NoticeQueues();
        // The callback runs once in each listing. It does nothing the first time and makes the
        // change the second time, when there is already a kept listing that could wrongly be
        // reused.
        fso::KeptListings kept([&] {
            if (++listings == 2)
                c.make(Cam());
        });
        const std::vector<fso::FileEntry> first = kept.Entries(Cam());
        if (NoticeQueues() == queues)
            GTEST_SKIP() << "folders on this file system are read afresh, not kept";
        ASSERT_EQ(listings, 1);
        const std::vector<fso::FileEntry> second = kept.Entries(Cam());
        ASSERT_EQ(listings, 2);
        EXPECT_NE(second, first);
        EXPECT_EQ(second, fso::Folder(Cam()).FileEntries());
    }
}

TEST_F(KeptListingsTest, FailuresRaiseAsTheFolderDoes)
{
    fso::KeptListings kept;
    Write(root / "file.avi", 1, kHourAgo);
    // One folder is missing and one path leads to a file; the kept listing must raise the same
    // number as the plain folder for both.
    for (const fs::path& folder : {root / "missing", root / "file.avi"}) {
        SCOPED_TRACE(folder);
        int keptError = 0;
        int folderError = 0;
        try {
            kept.Entries(folder);
        } catch (const fso::FsoError& e) {
            keptError = e.Number();
        }
        try {
            fso::Folder(folder).FileEntries();
        } catch (const fso::FsoError& e) {
            folderError = e.Number();
        }
        // Two calls that raised nothing would also agree, both at 0.
        EXPECT_NE(keptError, 0);
        EXPECT_EQ(keptError, folderError);
    }
}

TEST_F(KeptListingsTest, FreshReadsAFileWrittenSinceItWasKept)
{
    Write(Cam() / "a.avi", 5, kHourAgo);
    fso::KeptListings kept;
    // This listing keeps a.avi at 5 bytes, the stale answer that Fresh must not give.
    ASSERT_EQ(kept.Entries(Cam()).size(), 1u);

    // Written and still open, as a recording in progress is.
    std::ofstream writer(Cam() / "a.avi", std::ios::binary | std::ios::app);
    // The flush hands the bytes to the system without closing the file, which makes it 9 bytes
    // long.
    writer << "more" << std::flush;
    const std::vector<fso::FileEntry> now = fso::Folder(Cam()).FileEntries();
    ASSERT_EQ(now.size(), 1u);
    // Shows that the write moved the time past the fixed one, so the fresh entry differs in time
    // as well as in size.
    ASSERT_GT(now[0].modified, std::chrono::system_clock::from_time_t(kHourAgo));

    EXPECT_EQ(kept.Fresh(Cam(), "a.avi"), now[0]);
    EXPECT_EQ(kept.Entries(Cam()), now) << "the fresh reading is kept";
    EXPECT_EQ(kept.Fresh(Cam(), "gone.avi"), std::nullopt);
    // A missing folder gives no value here, where Entries would raise.
    EXPECT_EQ(kept.Fresh(Cam() / "gone", "a.avi"), std::nullopt);
    fs::create_directory(Cam() / "sub");
    EXPECT_EQ(kept.Fresh(Cam(), "sub"), std::nullopt);

    // A file with a name elsewhere, read afresh, is not kept either.
    fs::create_hard_link(Cam() / "a.avi", root / "other" / "a.avi");
    ASSERT_TRUE(kept.Fresh(Cam(), "a.avi"));
    const timespec times[2] = {{kHourAgo - 9000, 0}, {kHourAgo - 9000, 0}};
    // Sets the time back through the name outside cam after Fresh has read the file; had that
    // reading been kept, the next listing would still show the later time.
    ASSERT_EQ(::utimensat(AT_FDCWD, (root / "other" / "a.avi").c_str(), times, 0), 0);
    EXPECT_EQ(kept.Entries(Cam()), fso::Folder(Cam()).FileEntries());
}

}  // namespace
