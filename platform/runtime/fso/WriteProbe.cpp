/*
 * Tells why a file could not be written, as the system's message text, or gives an empty string
 * when a trial succeeds. The path itself is only inspected; the trial writes, flushes and removes
 * a temporary file in the same folder.
 */
#include "platform/runtime/fso/WriteProbe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace fso {

namespace {

std::string Reason(int error)
{
    return std::generic_category().message(error);
}

// Writes `size` zero bytes to `fd` and flushes them; the error of the first
// step that fails, or 0.
int WriteAndFlush(int fd, std::size_t size)
{
    const std::vector<char> block(size, '\0');
    std::size_t done = 0;
    while (done < block.size()) {
        const ssize_t written = ::write(fd, block.data() + done, block.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a lack of space only when the data is flushed.
    return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

std::string WriteFailureReason(const std::string& path)
{
    if (path.empty())
        return Reason(ENOENT);
    struct stat info { };
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode))
        return Reason(EISDIR);
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return Reason(errno);
    // errno is still the one stat left, since the tests above make no call when exists is false.
    if (!exists && errno != ENOENT)
        return Reason(errno);

    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string probe = folder + "/.kestrum-write-probe-XXXXXX";
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return Reason(errno);
    constexpr std::size_t kMinimumBlock = 4096;
    // An existing file of 10000 bytes is tried with 10000; a missing one, or one of 100, with
    // 4096.
    int error = WriteAndFlush(
        fd, std::max(kMinimumBlock, exists ? static_cast<std::size_t>(info.st_size) : 0));
    if (::close(fd) != 0 && error == 0)
        error = errno;
    ::unlink(probe.c_str());
    return error == 0 ? std::string() : Reason(error);
}

}  // namespace fso
