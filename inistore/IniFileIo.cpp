#include "IniFileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace xerbini {

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info { };
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) &&
        std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            bytes.assign(static_cast<std::size_t>(size) + 1, '\0');
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok)
        ok = std::fread(bytes.data(), 1, static_cast<std::size_t>(size), file) ==
            static_cast<std::size_t>(size);
    std::fclose(file);
    return ok;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : m_path(std::move(path))
{
}

AtomicFileWriter::~AtomicFileWriter()
{
    Discard();
}

void AtomicFileWriter::Discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_tempPath.empty())
        ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}

bool AtomicFileWriter::Open()
{
    if (m_path.empty())
        return false;
    // Through a link the file it names is replaced, not the link.
    struct stat info { };
    if (::lstat(m_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(m_path.c_str(), resolved))
            m_path = resolved;
    }
    const bool exists = ::stat(m_path.c_str(), &info) == 0;
    if (exists && (!S_ISREG(info.st_mode) || ::access(m_path.c_str(), W_OK) != 0))
        return false;
    std::random_device random;
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
        m_tempPath = m_path + suffix;
        m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        m_tempPath.clear();
        return false;
    }
    if (exists)
        ::fchmod(m_fd, info.st_mode & 07777);
    return true;
}

bool AtomicFileWriter::Commit(const std::string& content)
{
    if (m_fd < 0)
        return false;
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            Discard();
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    const bool synced = ::fsync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    if (!synced || !closed || ::rename(m_tempPath.c_str(), m_path.c_str()) != 0) {
        Discard();
        return false;
    }
    m_tempPath.clear();
    return true;
}

}  // namespace xerbini
