#include "platform/runtime/fso/KeptListings.h"

#include "platform/runtime/Logging.h"
#include "platform/runtime/fso/FolderReading.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

namespace fs = std::filesystem;

namespace fso {
namespace {

// Everything that changes a kept file or its name, and the folder itself
// going. Each folder has a notice queue of its own: the kernel merges a
// write into the one before it when nothing else came between, so the
// recording being written in a folder adds one notice, not one a frame.
constexpr std::uint32_t kWatchMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
    IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// File systems whose inode numbers and notices are those of the disk
// itself; network and layered file systems change behind the kernel's back.
bool KeepsExactly(const struct statfs& fsInfo)
{
    switch (static_cast<unsigned long>(fsInfo.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}

struct KeptFile {
    ino_t inode = 0;
    std::uint64_t size = 0;
    Time modified;
};

using KeptFiles = std::unordered_map<std::string, KeptFile>;

using FolderId = std::pair<dev_t, ino_t>;

std::optional<FolderId> IdOf(int folderFd)
{
    struct stat self { };
    if (::fstat(folderFd, &self) != 0)
        return std::nullopt;
    return FolderId {self.st_dev, self.st_ino};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

// A folder's kept files and the queue of what changed in it since.
struct KeptFolder {
    FileDescriptor notices;
    KeptFiles files;

    // Applies what the kernel reported since the last call; false when the
    // listing can no longer be trusted (the folder went, or notices were
    // lost).
    bool Drain()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(notices.Get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return true;
            if (n <= 0)
                return false;
            for (ssize_t at = 0; at < n;) {
                inotify_event event;
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof event;
                at += static_cast<ssize_t>(sizeof event + event.len);
                if (event.mask &
                    (IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED))
                    return false;
                if (event.len != 0)
                    files.erase(name);
            }
        }
    }
};

struct KeptListings::State {
    std::map<FolderId, KeptFolder> folders;
    bool failureLogged = false;
    std::function<void()> betweenNoticesAndFolder;

    // The kept files of the open folder with every change since applied;
    // nullptr where it is not kept (or no longer can be trusted).
    KeptFiles* Kept(const std::optional<FolderId>& id)
    {
        const auto kept = id ? folders.find(*id) : folders.end();
        if (kept == folders.end())
            return nullptr;
        if (kept->second.Drain())
            return &kept->second.files;
        folders.erase(kept);
        return nullptr;
    }

    // As Kept, but a folder not kept yet is watched from now on where it
    // can be.
    KeptFiles* Keeping(int folderFd)
    {
        const std::optional<FolderId> id = IdOf(folderFd);
        if (!id)
            return nullptr;
        if (KeptFiles* kept = Kept(id))
            return kept;
        struct statfs fsInfo { };
        if (::fstatfs(folderFd, &fsInfo) != 0 || !KeepsExactly(fsInfo))
            return nullptr;
        // A folder that went may never be listed again: its listing and
        // queue go when another folder comes to be kept.
        for (auto gone = folders.begin(); gone != folders.end();)
            gone = gone->second.Drain() ? std::next(gone) : folders.erase(gone);
        FileDescriptor notices(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        // The very folder that is open, not whatever its path names by now.
        const std::string opened = "/proc/self/fd/" + std::to_string(folderFd);
        if (notices.Get() < 0 ||
            ::inotify_add_watch(notices.Get(), opened.c_str(), kWatchMask) < 0) {
            if (!failureLogged)
                qCWarning(klog::files) << "a folder is read afresh for every listing: no"
                                       << "watch on it could be had:" << std::strerror(errno);
            failureLogged = true;
            return nullptr;
        }
        return &folders.insert_or_assign(*id, KeptFolder {std::move(notices), {}})
                    .first->second.files;
    }
};

KeptListings::KeptListings() : m_state(std::make_unique<State>())
{
}

KeptListings::KeptListings(std::function<void()> betweenNoticesAndFolder)
    : m_state(std::make_unique<State>())
{
    m_state->betweenNoticesAndFolder = std::move(betweenNoticesAndFolder);
}

KeptListings::~KeptListings() = default;

std::vector<FileEntry> KeptListings::Entries(const fs::path& folder)
{
    detail::OpenFolder dir(folder);
    // Notices are read after the folder is open: whatever changed before it
    // was opened is known before the listing is used.
    KeptFiles* kept = m_state->Keeping(dir.Fd());
    if (!kept)
        return dir.ReadFiles();
    if (m_state->betweenNoticesAndFolder)
        m_state->betweenNoticesAndFolder();
    KeptFiles seen;
    seen.reserve(kept->size());
    // Files found with more than one name here: a kept entry of the same
    // file was changed through the other name, which its own notices do not
    // name.
    std::set<ino_t> linked;
    std::vector<FileEntry> entries = dir.Read([&](const dirent& e) -> std::optional<FileEntry> {
        std::string name = e.d_name;
        if (e.d_type == DT_REG) {
            const auto k = kept->find(name);
            if (k != kept->end() && k->second.inode == e.d_ino) {
                const KeptFile file = k->second;
                seen.emplace(name, file);
                return FileEntry {std::move(name), file.size, file.modified};
            }
        }
        struct stat st { };
        std::optional<FileEntry> found = detail::LookUp(dir.Fd(), e.d_name, st);
        if (found && e.d_type == DT_REG) {
            if (st.st_nlink == 1)
                seen.emplace(std::move(name), KeptFile {st.st_ino, found->size, found->modified});
            else
                linked.insert(st.st_ino);
        }
        return found;
    });
    if (!linked.empty()) {
        for (FileEntry& entry : entries) {
            const auto k = seen.find(entry.name);
            if (k == seen.end() || linked.count(k->second.inode) == 0)
                continue;
            seen.erase(k);
            struct stat st { };
            if (std::optional<FileEntry> now = detail::LookUp(dir.Fd(), entry.name.c_str(), st))
                entry = std::move(*now);
        }
    }
    *kept = std::move(seen);
    return entries;
}

std::optional<FileEntry> KeptListings::Fresh(const fs::path& folder, const std::string& name)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0)
        return std::nullopt;
    KeptFiles* kept = m_state->Kept(IdOf(dir.Get()));
    struct stat own { };
    const bool isLink =
        ::fstatat(dir.Get(), name.c_str(), &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
    struct stat st { };
    std::optional<FileEntry> found = detail::LookUp(dir.Get(), name.c_str(), st);
    if (kept) {
        // Only files of one name are kept; a link, or a file that can be
        // changed through a name elsewhere, is looked up every time.
        if (found && !isLink && st.st_nlink == 1)
            kept->insert_or_assign(name, KeptFile {st.st_ino, found->size, found->modified});
        else
            kept->erase(name);
    }
    return found;
}

}  // namespace fso
