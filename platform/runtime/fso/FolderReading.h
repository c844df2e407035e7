#pragma once
// Reading the regular files of a folder in one pass, shared by the folder
// object and the listings kept between calls.

#include "platform/runtime/fso/FileSystemObject.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace fso::detail {

// The object's error for a failed file-system call.
[[noreturn]] void RaiseFor(const std::error_code& ec);

// An open folder, closed at the end of its scope. A folder that cannot be
// opened raises as the object does.
class OpenFolder {
public:
    explicit OpenFolder(const std::filesystem::path& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;
    int Fd() const;

    // The files that look makes of the folder's entries, in name order; an
    // error while reading raises.
    std::vector<FileEntry> Read(const std::function<std::optional<FileEntry>(const dirent&)>& look);
    // Each regular file as LookUp finds it.
    std::vector<FileEntry> ReadFiles();

private:
    DIR* m_dir;
};

// The regular file a name of the folder leads to, links followed, with what
// the look-up found in st; nullopt when it is gone or is no regular file.
std::optional<FileEntry> LookUp(int folderFd, const char* name, struct stat& st);

}  // namespace fso::detail
