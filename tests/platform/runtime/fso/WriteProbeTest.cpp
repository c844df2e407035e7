#include "platform/runtime/fso/WriteProbe.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The reason a save would fail at each kind of path, and a folder left as it
// was found: the probe's own file never stays behind.
TEST(WriteProbeTest, NamesWhatStopsAWriteAndLeavesNothingBehind)
{
    std::string made = (fs::temp_directory_path() / "kestrum-write-probe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path dir = made;
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "profile.kst") << "[General]\r\n";
    const struct {
        const char* what;
        fs::path path;
        std::string reason;
    } cases[] = {
        {"an existing file", dir / "profile.kst", ""},
        {"a new file", dir / "new.kst", ""},
        {"a folder that is gone", dir / "gone" / "new.kst", "No such file or directory"},
        {"a folder in the file's place", dir / "folder", "Is a directory"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fso::WriteFailureReason(c.path.string()), c.reason) << c.what;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> {"folder", "profile.kst"}));
    fs::remove_all(dir);
}

}  // namespace
