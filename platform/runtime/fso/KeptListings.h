#pragma once
// Listings of folders kept between calls, so that a folder of many files is
// looked up file by file only where something changed since.
//
// A kept file is known by its name and inode number. The kernel reports
// every change to a kept file (its writes, times, modes and links, a name
// made anew, the folder going) on a queue of the folder's own, and the
// next call reads those files again. Fresh reads one file now, for a
// caller that acts on its time.
//
// Only folders on local file systems are kept; elsewhere, and where the
// kernel's notices cannot be had (or were lost), a call reads the folder
// afresh.

#include "platform/runtime/fso/FileSystemObject.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fso {

class KeptListings {
public:
    KeptListings();
    ~KeptListings();
    KeptListings(const KeptListings&) = delete;
    KeptListings& operator=(const KeptListings&) = delete;

    // The folder's regular files as Folder::FileEntries gives them (links
    // followed, name order, errors raised alike), but for the files above.
    std::vector<FileEntry> Entries(const std::filesystem::path& folder);
    // One file of the folder as it is now, kept for the next listing;
    // nullopt when it is gone or is no regular file.
    std::optional<FileEntry> Fresh(const std::filesystem::path& folder, const std::string& name);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace fso
