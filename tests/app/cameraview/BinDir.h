#pragma once
// The program folder of the build (build/bin): KESTRUM_BIN_DIR when the
// test environment has it, else found from the test binary (build/tests).

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrum::testing {

inline std::string BinDir()
{
    if (const char* bin = std::getenv("KESTRUM_BIN_DIR"); bin && *bin)
        return bin;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "bin").string();
}

}  // namespace kestrum::testing
