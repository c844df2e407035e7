#pragma once
// Listings of folders kept between calls, so that a folder of many files is
// looked up file by file only where something changed since.
//
// What is kept: for each regular file of the folder that has one name (a
// link count of 1 when it was looked up), its name, inode number, size and
// time. What is read again at every call: links, files of more than one
// name (a change made through a name in another folder is reported only to
// that folder), every file sharing its inode with a file found here under a
// second name, and any name whose inode number is not the kept one.
//
// The kernel reports a change made through the folder's own names (writes,
// times, modes and links set, a name made anew, the folder going) on a queue
// of the folder's own, and the next call reads those files again. It does
// not report a second name being made for a kept file in another folder:
// a file kept with one name, linked from elsewhere later and changed only
// through that other name, keeps its kept size and time until something
// changes it through this folder or the listing is started afresh. Fresh
// reads one file now, for a caller that acts on its time.
//
// Only folders on local file systems are kept; elsewhere, and where the
// kernel's notices cannot be had (or were lost), a call reads the folder
// afresh.

#include "platform/runtime/fso/FileSystemObject.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fso {

class KeptListings {
public:
    KeptListings();
    // betweenNoticesAndFolder runs in each listing of a kept folder after
    // its notices were read and before its names are, where a change made
    // by another program can come.
    explicit KeptListings(std::function<void()> betweenNoticesAndFolder);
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
