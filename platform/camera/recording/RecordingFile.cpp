#include "platform/camera/recording/RecordingFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace kestrum::recording {
namespace {

class PosixRecordingFile final : public RecordingFile {
public:
    ~PosixRecordingFile() override { close(); }

    int open(const std::string& path) override
    {
        // A recording is never opened over a file that is already there: the
        // program hands every recording a fresh name, and a start asked
        // again for the file a recording is (or was just) written into
        // would otherwise empty it. Such a start fails (EEXIST) and the
        // file keeps its frames.
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        return m_fd < 0 ? errno : 0;
    }

    int write(const std::uint8_t* data, std::size_t size) override
    {
        const Part part {data, size};
        return writeParts({&part, 1});
    }

    int writeParts(std::span<const Part> parts) override
    {
        std::vector<iovec>& pending = m_parts;
        pending.clear();
        for (const Part& part : parts)
            if (part.size > 0)
                pending.push_back({const_cast<std::uint8_t*>(part.data), part.size});
        std::size_t first = 0;
        while (first < pending.size()) {
            const int count =
                static_cast<int>(std::min<std::size_t>(pending.size() - first, IOV_MAX));
            ssize_t n = ::writev(m_fd, pending.data() + first, count);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return ENOSPC;
            // Past what went out, whole parts and then part of one.
            while (n > 0) {
                iovec& part = pending[first];
                const auto taken = std::min(static_cast<std::size_t>(n), part.iov_len);
                part.iov_base = static_cast<std::uint8_t*>(part.iov_base) + taken;
                part.iov_len -= taken;
                n -= static_cast<ssize_t>(taken);
                if (part.iov_len == 0)
                    ++first;
            }
        }
        return 0;
    }

    int seek(std::int64_t offset) override
    {
        return ::lseek(m_fd, offset, SEEK_SET) < 0 ? errno : 0;
    }

    int readAt(std::int64_t offset, std::uint8_t* data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t n = ::pread(m_fd, data, size, offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return errno;
            if (n == 0)
                return EIO;  // past the end
            data += n;
            size -= static_cast<std::size_t>(n);
            offset += n;
        }
        return 0;
    }

    int length(std::int64_t& bytes) override
    {
        struct stat st { };
        if (::fstat(m_fd, &st) != 0)
            return errno;
        bytes = st.st_size;
        return 0;
    }

    int truncate(std::int64_t bytes) override { return ::ftruncate(m_fd, bytes) != 0 ? errno : 0; }

    int close() override
    {
        if (m_fd < 0)
            return 0;
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc < 0 ? errno : 0;
    }

private:
    int m_fd = -1;
    std::vector<iovec> m_parts;  // kept: no allocation per write
};

}  // namespace

std::unique_ptr<RecordingFile> MakePosixRecordingFile()
{
    return std::make_unique<PosixRecordingFile>();
}

}  // namespace kestrum::recording
