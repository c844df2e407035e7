/*
 * Exercises the registry store that keeps keys and values in one text file. The tests change a
 * Registry in memory, save it, and read the file back through a second Registry object, so that
 * they see what reached the disk. Others feed Load damaged text, or make Save fail through folder
 * permissions and process limits, and then check that the previous file is still intact. The
 * limits, the signal handling and the default path belong to the whole process, so each test that
 * changes them puts them back.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/platform/com/ComTestSupport.h"
#include "platform/com/com.h"

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text)
{
    // The temporary stream is closed at the end of the statement, so the text is complete on disk
    // before the caller goes on to load it.
    std::ofstream(path, std::ios::binary) << text;
}

class RegistryTest : public ::testing::Test {
protected:
    // Declared before path, because members are initialised in this order and path is built from
    // dir.
    TempDir dir;
    std::string path = dir.File("kestrum.reg");
};

TEST_F(RegistryTest, ValuesSurviveSaveAndLoad)
{
    kcom::Registry reg(path);
    ASSERT_EQ(reg.Load(), S_OK);  // no file yet: empty
    // Holds the characters that could upset a line-based, quoted format: the quote and backslash
    // themselves, tab, newline, a control character and a non-ASCII letter.
    const std::string tricky = "quote \" backslash \\ tab\t line\nend \x01 ü";
    ASSERT_TRUE(reg.SetValue(
        "CLSID\\{6B1C2A10-5E3D-4F7A-9C21-00000000C0DE}\\InprocServer32", "", "/x/lib.so"));
    ASSERT_TRUE(reg.SetValue("CLSID\\{6B1C2A10-5E3D-4F7A-9C21-00000000C0DE}\\InprocServer32",
        "ThreadingModel", "Apartment"));
    ASSERT_TRUE(reg.SetValue("TypeLib\\{1}\\2.0", "", tricky));
    ASSERT_TRUE(reg.CreateKey("Empty\\Key"));
    ASSERT_EQ(reg.Save(), S_OK);

    // A separate object has nothing in memory, so every lookup below depends on what Save wrote.
    kcom::Registry again(path);
    ASSERT_EQ(again.Load(), S_OK) << again.ErrorText();
    EXPECT_EQ(again.GetValue("clsid\\{6b1c2a10-5e3d-4f7a-9c21-00000000c0de}\\inprocserver32"),
        "/x/lib.so");
    EXPECT_EQ(
        again.GetValue(
            "HKEY_CLASSES_ROOT\\CLSID\\{6B1C2A10-5E3D-4F7A-9C21-00000000C0DE}\\InprocServer32",
            "threadingmodel"),
        "Apartment");
    EXPECT_EQ(again.GetValue("TypeLib\\{1}\\2.0"), tricky);
    EXPECT_TRUE(again.KeyExists("Empty\\Key"));
    EXPECT_TRUE(again.KeyExists("HKCR\\Empty"));
    // The key exists but was created without a value, so the lookup comes back empty just as it
    // does for a key that is not there. Only KeyExists tells the two apart.
    EXPECT_FALSE(again.GetValue("Empty\\Key"));
    EXPECT_FALSE(again.GetValue("Nothing\\Here"));
    EXPECT_EQ(ReadFile(path).find('\t'), std::string::npos);  // escaped: one entry a line
}

TEST_F(RegistryTest, SubKeysValueNamesAndDeleteTree)
{
    kcom::Registry reg(path);
    reg.SetValue("CLSID\\{B}\\InprocServer32", "", "b");
    reg.SetValue("CLSID\\{a}\\ProgID", "", "a");
    reg.SetValue("CLSID\\{a}\\InprocServer32", "", "a");
    reg.SetValue("CLSID\\{a}", "Name", "x");
    reg.SetValue("CLSID\\{a}", "", "default");
    reg.SetValue("CLSIDX", "", "not a child");
    // Children come back once each, although {a} was touched by four calls, and in an order that
    // ignores case: by plain byte order {B} would precede {a}. CLSIDX shares the leading letters
    // but is no child, since a separator must follow the parent's name.
    EXPECT_EQ(reg.SubKeys("clsid"), (std::vector<std::string> {"{a}", "{B}"}));
    EXPECT_EQ(reg.SubKeys("CLSID\\{a}"), (std::vector<std::string> {"InprocServer32", "ProgID"}));
    EXPECT_EQ(reg.ValueNames("CLSID\\{a}"), (std::vector<std::string> {"", "Name"}));
    EXPECT_TRUE(reg.DeleteValue("CLSID\\{a}", "name"));
    EXPECT_FALSE(reg.DeleteValue("CLSID\\{a}", "name"));

    // The tree goes with all its subkeys, while the sibling {B} and the similarly named CLSIDX
    // stay. A second delete finds nothing and returns false.
    EXPECT_TRUE(reg.DeleteTree("CLSID\\{A}"));
    EXPECT_FALSE(reg.KeyExists("CLSID\\{a}\\ProgID"));
    EXPECT_TRUE(reg.KeyExists("CLSID\\{B}\\InprocServer32"));
    EXPECT_TRUE(reg.KeyExists("CLSIDX"));
    EXPECT_FALSE(reg.DeleteTree("CLSID\\{a}"));
}

TEST_F(RegistryTest, InvalidKeysAreRefused)
{
    kcom::Registry reg(path);
    // Each entry has an empty path component or a line break. The last one is empty once the root
    // name is taken off, as HKCR\Empty and Empty name the same key.
    for (const char* key : {"", "\\a", "a\\", "a\\\\b", "a\nb", "HKCR\\"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(reg.SetValue(key, "", "v"));
    }
    EXPECT_TRUE(reg.SubKeys("").empty());
}

TEST_F(RegistryTest, DamagedFileIsReportedAndNotOverwrittenByLoad)
{
    const char* damaged[] = {
        "not a registry\n",
        "KESTRUM REGISTRY 1\n@=\"value before any key\"\n",
        "KESTRUM REGISTRY 1\n[a]\n@=\"unterminated\n",
        "KESTRUM REGISTRY 1\n[a]\n\"n\"\"v\"\n",
        "KESTRUM REGISTRY 1\n[a]\n@=\"bad escape \\q\"\n",
        "KESTRUM REGISTRY 1\n[a\\\\b]\n",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        WriteFile(path, text);
        kcom::Registry reg(path);
        EXPECT_EQ(reg.Load(), REGDB_E_READREGDB);
        EXPECT_NE(reg.ErrorText().find(path), std::string::npos);
        // The second to fifth texts are wrong only after a good header, and some only after [a]
        // was read. Nothing read before the error may remain visible.
        EXPECT_TRUE(reg.SubKeys("a").empty());
        EXPECT_EQ(ReadFile(path), text);
    }
    // A path that exists but is a folder must be reported as a read error, not be taken for the
    // missing file that loads as empty.
    kcom::Registry folder(dir.Path());
    EXPECT_EQ(folder.Load(), REGDB_E_READREGDB);
}

// The temporary cannot be made: in a read-only folder (root writes there all
// the same, so that case is left to other users) and with no file
// descriptor left (a limit that holds for root too).
TEST_F(RegistryTest, FailedSaveLeavesTheOldFileAndNoTemporary)
{
    struct Case {
        const char* what;
        bool rootWritesAnyway;
        // fail sets up the condition just before Save and undo lifts it right after, so only that
        // one call runs under it.
        std::function<void()> fail;
        std::function<void()> undo;
    };
    rlimit savedFiles {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &savedFiles), 0);
    const Case cases[] = {
        {"read-only folder", true, [&] { ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0); },
            [&] { ::chmod(dir.Path().c_str(), 0755); }},
        {"no file descriptor left", false,
            [&] {
                // Every descriptor below the lowest free one is taken.
                const int lowestFree = ::open("/dev/null", O_RDONLY);
                // open returns the lowest unused number, and the limit is one more than the
                // highest number allowed. If 0 to 4 are in use, this gives 5; with the limit at 5
                // only 0 to 4 are permitted, all taken, and the next open fails.
                ASSERT_GE(lowestFree, 0);
                ::close(lowestFree);
                // Only the soft limit is lowered. The hard limit keeps its value, so an ordinary
                // user can raise the soft one again in undo.
                rlimit none = savedFiles;
                none.rlim_cur = static_cast<rlim_t>(lowestFree);
                ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
            },
            [&] { ::setrlimit(RLIMIT_NOFILE, &savedFiles); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootWritesAnyway && ::geteuid() == 0)
            continue;
        // A fresh save comes first in each round, so there is an old file to preserve whatever the
        // previous round left behind.
        kcom::Registry reg(path);
        reg.SetValue("Key", "", "old");
        ASSERT_EQ(reg.Save(), S_OK);
        reg.SetValue("Key", "", "new");
        c.fail();
        const HRESULT hr = reg.Save();
        // Undone before any check, because loading the file again needs a free descriptor.
        c.undo();
        EXPECT_EQ(hr, REGDB_E_WRITEREGDB);
        EXPECT_NE(reg.ErrorText().find(path), std::string::npos) << reg.ErrorText();
        kcom::Registry again(path);
        ASSERT_EQ(again.Load(), S_OK);
        EXPECT_EQ(again.GetValue("Key"), "old");
        // One entry in the folder means the registry file alone, with no temporary left beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
}

TEST_F(RegistryTest, WriteFailureMidwayLeavesTheOldFile)
{
    kcom::Registry reg(path);
    reg.SetValue("Key", "", "old");
    ASSERT_EQ(reg.Save(), S_OK);
    // Far longer than the 100-byte limit set below, so the write is cut off after it has begun.
    reg.SetValue("Key", "", std::string(4096, 'x'));
    // A file-size limit makes the write fail part way, as a full disk would.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return an error that Save can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const HRESULT hr = reg.Save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(hr, REGDB_E_WRITEREGDB);
    kcom::Registry again(path);
    ASSERT_EQ(again.Load(), S_OK);
    EXPECT_EQ(again.GetValue("Key"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST_F(RegistryTest, DefaultPathIsBesideTheExecutableUnlessSet)
{
    kcom::SetRegistryPath("");
    // The link resolves to the running program's full path; cutting at the last slash leaves its
    // folder.
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(kcom::RegistryPath(), exe.substr(0, exe.rfind('/')) + "/kestrum.reg");
    kcom::SetRegistryPath(path);
    EXPECT_EQ(kcom::RegistryPath(), path);
    EXPECT_EQ(kcom::Registry().Path(), path);
    // The setting outlives this test, and the path it holds lies in a temporary folder that goes
    // away with the fixture.
    kcom::SetRegistryPath("");
}

}  // namespace
