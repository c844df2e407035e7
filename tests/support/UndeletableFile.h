#pragma once
// A file this process cannot delete while the object lives, for tests of a
// deletion that fails: immutable where the process may set that (as root,
// whom a read-only folder does not stop), otherwise in a folder made
// read-only. Made() tells whether the file system allowed either.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace kestrum::testing {

class UndeletableFile {
public:
    explicit UndeletableFile(std::string path) : path_(std::move(path))
    {
        if (::geteuid() == 0)
            immutable_ = SetImmutable(true);
        else
            readOnlyFolder_ = ::chmod(Folder().c_str(), 0555) == 0;
    }
    ~UndeletableFile()
    {
        if (immutable_)
            SetImmutable(false);
        if (readOnlyFolder_)
            ::chmod(Folder().c_str(), 0755);
    }
    UndeletableFile(const UndeletableFile&) = delete;
    UndeletableFile& operator=(const UndeletableFile&) = delete;

    bool Made() const { return immutable_ || readOnlyFolder_; }

private:
    std::string Folder() const { return std::filesystem::path(path_).parent_path().string(); }
    bool SetImmutable(bool on) const
    {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string path_;
    bool immutable_ = false;
    bool readOnlyFolder_ = false;
};

}  // namespace kestrum::testing
