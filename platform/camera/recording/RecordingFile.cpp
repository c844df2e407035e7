#include "platform/camera/recording/RecordingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kestrum::recording {
namespace {

class PosixRecordingFile final : public RecordingFile {
public:
    ~PosixRecordingFile() override { close(); }

    int open(const std::string& path) override
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        return m_fd < 0 ? errno : 0;
    }

    int write(const std::uint8_t* data, std::size_t size) override
    {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            if (n == 0)
                return ENOSPC;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return 0;
    }

    int seek(std::int64_t offset) override
    {
        return ::lseek(m_fd, offset, SEEK_SET) < 0 ? errno : 0;
    }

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
};

}  // namespace

std::unique_ptr<RecordingFile> MakePosixRecordingFile()
{
    return std::make_unique<PosixRecordingFile>();
}

}  // namespace kestrum::recording
