/*
 * Reads a regular file into memory in one go, and replaces a file by renaming a finished temporary
 * over it. Open settles the real target and creates the temporary; Commit, which needs a
 * successful Open, writes, syncs, closes and renames it. Both share the descriptor and the
 * temporary's path. Discard gives up the two, from a failing Commit or from the destructor, so a
 * writer dropped between the calls leaves the target untouched.
 */
#include "inistore/IniFileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>

namespace xerbini {

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info { };
    // fopen can succeed on a directory, so the type is checked on the open stream before its size
    // is asked for.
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
    // The vector already has its full size here, so after a short read it holds a partial text:
    // callers may use it only when true is returned.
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

// Resets both members, so a second call does nothing. After a successful Commit they are clear
// already, and the destructor removes nothing.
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
    if (m_path.empty()) {
        m_error = ENOENT;
        return false;
    }
    // Through a link the file it names is replaced, not the link.
    struct stat info { };
    if (::lstat(m_path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // The resolved path also puts the temporary into the real file's folder, which keeps the
        // rename within one directory.
        char resolved[PATH_MAX];
        if (::realpath(m_path.c_str(), resolved))
            m_path = resolved;
    }
    const bool exists = ::stat(m_path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        m_error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // A rename needs write access to the folder only, so without this test a write-protected file
    // would be replaced.
    if (exists && ::access(m_path.c_str(), W_OK) != 0) {
        m_error = errno;
        return false;
    }
    std::random_device random;
    // O_EXCL refuses a name that exists, and only then is another suffix tried. For app.ini a name
    // looks like app.ini.0012ab3f~, the pattern RemoveStaleTemporaries looks for.
    for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x~", static_cast<unsigned>(random()));
        m_tempPath = m_path + suffix;
        // Settings files may hold logins: a new one is its owner's alone.
        m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // The zero matters later: Commit takes a nonzero m_error as a failed step.
        m_error = m_fd < 0 ? errno : 0;
        if (m_fd < 0 && errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // The last name tried may be another file's; clearing it keeps Discard from unlinking that
        // file.
        m_tempPath.clear();
        return false;
    }
    if (exists) {
        // The replacement keeps the owner where this process may give it away,
        // else at least the group, and then the mode (a change of owner
        // clears the set-id bits).
        if (::fchown(m_fd, info.st_uid, info.st_gid) != 0)
            (void)::fchown(m_fd, static_cast<uid_t>(-1), info.st_gid);
        ::fchmod(m_fd, info.st_mode & 07777);
    }
    return true;
}

void AtomicFileWriter::RemoveStaleTemporaries() const
{
    const std::size_t slash = m_path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_path.substr(0, slash + 1);
    const std::string prefix = m_path.substr(slash == std::string::npos ? 0 : slash + 1) + '.';
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name = item->d_name;
        // For conf/app.ini the prefix is "app.ini." and a match has nine more characters: eight
        // lower-case hex digits and the tilde.
        if (name.size() != prefix.size() + 9 || name.substr(0, prefix.size()) != prefix ||
            name.back() != '~')
            continue;
        const std::string_view digits = name.substr(prefix.size(), 8);
        if (digits.find_first_not_of("0123456789abcdef") != std::string_view::npos)
            continue;
        const std::string path = (slash == std::string::npos ? "" : folder) + std::string(name);
        struct stat info { };
        if (path != m_tempPath && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

bool AtomicFileWriter::Commit(const std::string& content)
{
    if (m_fd < 0)
        return false;
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // write may take only part of the data, so the loop advances by what was taken.
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : ENOSPC;
            Discard();
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Syncing first puts the data on disk before the target's name can point to it. The file is
    // closed even after a failed sync, and m_error keeps the first failure.
    const bool synced = ::fsync(m_fd) == 0;
    if (!synced)
        m_error = errno;
    const bool closed = ::close(m_fd) == 0;
    if (!closed && synced)
        m_error = errno;
    m_fd = -1;
    if (synced && closed && ::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        m_error = errno;
    if (m_error != 0) {
        Discard();
        return false;
    }
    m_tempPath.clear();
    RemoveStaleTemporaries();
    return true;
}

}  // namespace xerbini
