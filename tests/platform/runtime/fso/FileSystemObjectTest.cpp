/*
 * Exercises the file system object against real files in a folder made for each test. Helpers
 * write, read and protect files below that folder through the standard library, so the object's
 * results are checked by an independent route. Failures are compared by error number, and listings
 * are compared with the details of the single files. Text files are also checked for leaving the
 * old content in place until they are closed.
 */
#include "platform/runtime/fso/FileSystemObject.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each test an empty root folder and a FileSystemObject, and clears the folder away
// afterwards.
class FileSystemObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep test programs running at the same time out of
        // each other's folders. The id can come round again, so a leftover folder is removed
        // before the new one is made.
        root = fs::temp_directory_path() /
            ("kestrum-fso-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        // The error_code forms keep the clean-up from throwing. Owner rights on the root come back
        // first, because a folder without write permission cannot be emptied.
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    std::string P(const std::string& rel) const { return (root / rel).string(); }
    void Write(const std::string& rel, const std::string& text) const
    {
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // when Write returns.
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::string Read(const std::string& rel) const
    {
        std::ifstream in(root / rel, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Takes the write bits from the file only. POSIX asks for write permission on the folder to
    // unlink a name, not on the file, so a refused delete of such a file does not come from the
    // system call.
    void MakeReadOnly(const std::string& rel) const
    {
        fs::permissions(root / rel,
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
            fs::perm_options::remove);
    }

    fs::path root;
    fso::FileSystemObject fso;
};

// Returns 0 when the step raised nothing. Other exception types pass through and fail the test.
int ErrorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const fso::FsoError& e) {
        return e.Number();
    }
    return 0;
}

TEST_F(FileSystemObjectTest, ExistenceTellsFilesFromFolders)
{
    Write("a.avi", "x");
    fs::create_directory(root / "cam");
    EXPECT_TRUE(fso.FileExists(P("a.avi")));
    EXPECT_FALSE(fso.FileExists(P("cam")));
    EXPECT_TRUE(fso.FolderExists(P("cam")));
    EXPECT_FALSE(fso.FolderExists(P("a.avi")));
    EXPECT_FALSE(fso.FileExists(""));
    EXPECT_FALSE(fso.FolderExists(P("missing")));
}

TEST_F(FileSystemObjectTest, FailuresRaiseTheObjectsErrorNumbers)
{
    Write("src.jpg", "jpeg");
    Write("taken.jpg", "old");
    Write("ro.avi", "r");
    MakeReadOnly("ro.avi");
    fs::create_directory(root / "cam");
    // Each step runs twice below, so a failing call must leave the folder as it found it. The
    // numbers tell what was wrong: 53 for a missing file, 76 for a missing folder, 58 for a
    // destination already there, 70 for a refused access. A folder asked for as a file counts as a
    // missing file.
    struct Case {
        const char* what;
        std::function<void()> step;
        int error;
    } cases[] = {
        {"delete a missing file", [&] { fso.DeleteFile(P("none.avi")); }, 53},
        {"delete a read-only file without force", [&] { fso.DeleteFile(P("ro.avi")); }, 70},
        {"copy a missing file", [&] { fso.CopyFile(P("none.jpg"), P("x.jpg")); }, 53},
        {"copy onto a file without overwrite",
            [&] { fso.CopyFile(P("src.jpg"), P("taken.jpg"), false); }, 58},
        {"copy onto a read-only file", [&] { fso.CopyFile(P("src.jpg"), P("ro.avi")); }, 70},
        {"copy into a missing folder", [&] { fso.CopyFile(P("src.jpg"), P("no/x.jpg")); }, 76},
        {"copy a file onto itself", [&] { fso.CopyFile(P("src.jpg"), P("src.jpg")); }, 70},
        {"create an existing folder", [&] { fso.CreateFolder(P("cam")); }, 58},
        {"create a folder below a missing one", [&] { fso.CreateFolder(P("no/cam")); }, 76},
        {"get a missing file", [&] { fso.GetFile(P("none.avi")); }, 53},
        {"get a folder as a file", [&] { fso.GetFile(P("cam")); }, 53},
        {"get a missing folder", [&] { fso.GetFolder(P("none")); }, 76},
        {"a file by a name the folder lacks", [&] { fso.GetFolder(P("cam")).FileItem("x.avi"); },
            53},
        {"a file by a name leaving the folder",
            [&] { fso.GetFolder(P("cam")).FileItem("../src.jpg"); }, 53},
        {"text file over one without overwrite", [&] { fso.CreateTextFile(P("taken.jpg"), false); },
            58},
        {"text file in a missing folder", [&] { fso.CreateTextFile(P("no/main.ini")); }, 76},
        {"an empty path", [&] { fso.DeleteFile(""); }, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.step), c.error) << c.what;
        // The object's errors are run-time errors like any other.
        const auto passed = rt::PassOver(c.step);
        // The optional is tested first, since reading the number of an empty one is undefined.
        EXPECT_TRUE(passed && passed->Number() == c.error) << c.what;
    }
    EXPECT_EQ(Read("taken.jpg"), "old") << "a refused copy leaves the destination alone";
    EXPECT_TRUE(fso.FileExists(P("ro.avi")));
}

TEST_F(FileSystemObjectTest, ForcedDeleteRemovesReadOnlyFiles)
{
    Write("ro.bin", "r");
    MakeReadOnly("ro.bin");
    // The second argument forces the delete; without it the table above expects 70.
    fso.DeleteFile(P("ro.bin"), true);
    EXPECT_FALSE(fso.FileExists(P("ro.bin")));
}

TEST_F(FileSystemObjectTest, CopyOverwritesOrCopiesIntoAFolder)
{
    Write("capture.tmp", "frame");
    Write("saved.jpg", "older");
    fso.CopyFile(P("capture.tmp"), P("saved.jpg"));
    EXPECT_EQ(Read("saved.jpg"), "frame");
    fs::create_directory(root / "cam");
    // The trailing slash names the target as a folder, and the copy keeps its own file name there.
    fso.CopyFile(P("capture.tmp"), P("cam") + "/");
    EXPECT_EQ(Read("cam/capture.tmp"), "frame");
}

TEST_F(FileSystemObjectTest, FileDetailsAndFolderListing)
{
    fs::create_directories(root / "cam" / "sub");
    Write("cam/b.avi", "12345");
    Write("cam/a.avi", "1");
    Write("cam/notes.txt", "");
    // Three hours are 180 minutes, so the age is later accepted between 179 and 181. This also
    // catches a wrong conversion between the file clock and the system clock.
    const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(3);
    fs::last_write_time(root / "cam" / "a.avi", past);

    const fso::File b = fso.GetFile(P("cam/b.avi"));
    EXPECT_EQ(b.Size(), 5u);
    EXPECT_EQ(b.Name(), "b.avi");
    const auto now = std::chrono::system_clock::now();
    EXPECT_LT(now - b.DateLastModified(), std::chrono::minutes(5));
    // One second of slack, as the file system's time stamps and the system clock need not agree
    // exactly.
    EXPECT_LE(b.DateCreated(), now + std::chrono::seconds(1));

    const fso::File a = fso.GetFile(P("cam/a.avi"));
    const auto age = now - a.DateLastModified();
    EXPECT_GT(age, std::chrono::minutes(179));
    EXPECT_LT(age, std::chrono::minutes(181));

    const fso::Folder folder = fso.GetFolder(P("cam"));
    std::vector<std::string> names;
    for (const fso::File& f : folder.Files())
        names.push_back(f.Name());
    // b.avi was written before a.avi, so the expected order is by name, not by creation.
    EXPECT_EQ(names, (std::vector<std::string> {"a.avi", "b.avi", "notes.txt"}))
        << "files only, sub-folders apart";
    ASSERT_EQ(folder.SubFolders().size(), 1u);
    EXPECT_EQ(folder.SubFolders()[0].Name(), "sub");

    // The one-pass listing gives the same files in the same order, with what
    // each file's own details give; a link counts as the file it leads to.
    fs::create_symlink(root / "cam" / "b.avi", root / "cam" / "c.avi");
    // This link leads to a folder and so is no file: a, b, c and notes make the four entries.
    fs::create_symlink(root / "cam" / "sub", root / "cam" / "d");
    const std::vector<fso::File> files = folder.Files();
    const std::vector<fso::FileEntry> entries = folder.FileEntries();
    // Equal sizes are required before the loop, which indexes both lists with one counter.
    ASSERT_EQ(entries.size(), files.size());
    ASSERT_EQ(entries.size(), 4u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, files[i].Name());
        EXPECT_EQ(entries[i].size, files[i].Size()) << entries[i].name;
        EXPECT_EQ(entries[i].modified, files[i].DateLastModified()) << entries[i].name;
    }
    EXPECT_THROW(fso::Folder(root / "missing").FileEntries(), fso::FsoError);

    folder.FileItem("a.avi").Delete();
    EXPECT_FALSE(fso.FileExists(P("cam/a.avi")));
}

TEST_F(FileSystemObjectTest, CreateFolderMakesOneLevel)
{
    // The last component of a path ending in a slash is empty for std::filesystem, yet the folder
    // must still be named "new".
    const fso::Folder made = fso.CreateFolder(P("new") + "/");
    EXPECT_TRUE(fso.FolderExists(P("new")));
    EXPECT_EQ(made.Name(), "new");
}

TEST_F(FileSystemObjectTest, TextFileAppearsWholeOnlyAtClose)
{
    Write("main.ini", "old");
    {
        fso::TextStream stream = fso.CreateTextFile(P("main.ini"));
        stream.WriteLine("[General]");
        stream.Write("\tUserName = s\"admin\"");
        EXPECT_EQ(Read("main.ini"), "old") << "the old file stays until the new one is complete";
        stream.Close();
    }
    // WriteLine ends its line with CR LF and Write adds nothing; Read opens in binary mode, so the
    // CR is seen.
    EXPECT_EQ(Read("main.ini"), "[General]\r\n\tUserName = s\"admin\"");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(root))
        ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(FileSystemObjectTest, TempNamesHaveTheObjectsForm)
{
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string name = fso.GetTempName();
        // "rad", five upper-case hexadecimal digits and ".tmp" make 3 + 5 + 4 = 12 characters.
        ASSERT_EQ(name.size(), 12u) << name;
        EXPECT_EQ(name.substr(0, 3), "rad");
        EXPECT_EQ(name.substr(8), ".tmp");
        EXPECT_EQ(name.substr(3, 5).find_first_not_of("0123456789ABCDEF"), std::string::npos)
            << name;
        seen.insert(name);
    }
    // Up to four repeats in twenty names are tolerated, because the names are not promised to be
    // unique.
    EXPECT_GT(seen.size(), 15u) << "names vary from call to call";
    EXPECT_EQ(fso.GetFileName("/cam/QN7500.BIN"), "QN7500.BIN");
}

}  // namespace
