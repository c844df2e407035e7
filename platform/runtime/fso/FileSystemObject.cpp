/*
 * Gives files and folders as small objects that hold just a path, so sizes, times and listings are
 * asked of the file system anew at each call. Failures are raised as FsoError: checks made
 * beforehand pick the number through Raise, while a failed system call hands its error code to
 * RaiseFor, which maps it to a number. Text files are written in two stages: CreateTextFile checks
 * the target and names a temporary file beside it, TextStream fills that file, and Close renames
 * it over the target.
 */
#include "platform/runtime/fso/FileSystemObject.h"

#include "platform/runtime/fso/FolderReading.h"

#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <random>

namespace fs = std::filesystem;

namespace fso {
namespace {

using detail::RaiseFor;

[[noreturn]] void Raise(int number)
{
    switch (number) {
    case kErrFileNotFound:
        throw FsoError(number, "File not found");
    case kErrFileAlreadyExists:
        throw FsoError(number, "File already exists");
    case kErrDiskFull:
        throw FsoError(number, "Disk full");
    case kErrPermissionDenied:
        throw FsoError(number, "Permission denied");
    case kErrPathNotFound:
        throw FsoError(number, "Path not found");
    case kErrInvalidProcedureCall:
        throw FsoError(number, "Invalid procedure call or argument");
    default:
        // A number without a case of its own is replaced by 75, which is also where RaiseFor ends
        // for error codes it does not know.
        throw FsoError(kErrPathFileAccess, "Path/File access error");
    }
}

fs::path PathOf(const std::string& text)
{
    // Refused here with 5, before an empty path reaches a file-system call. FileExists and
    // FolderExists test for empty themselves, because they answer false instead of raising.
    if (text.empty())
        Raise(kErrInvalidProcedureCall);
    return fs::path(text);
}

bool IsFile(const fs::path& p)
{
    // The error_code overload keeps a missing or unreachable path from throwing a
    // filesystem_error: it just counts as no file. Links are followed, so a link to a regular file
    // passes.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool IsFolder(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The object's "read-only" attribute: the owner may not write.
bool IsReadOnly(const fs::path& p)
{
    std::error_code ec;
    const auto perms = fs::status(p, ec).permissions();
    // Looks at the owner's write bit alone, whoever runs the program: mode 0444 is read-only, 0644
    // is not. If the status cannot be had the answer is false.
    return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

fs::path ParentOf(const fs::path& p)
{
    const fs::path parent = p.parent_path();
    // A bare name such as "x.txt" has an empty parent, which would fail the folder tests; "."
    // stands for the current folder instead.
    return parent.empty() ? fs::path(".") : parent;
}

Time FromTimespec(const timespec& ts)
{
    // The nanoseconds count forward from the seconds, also before 1970: -1 s and 750000000 ns give
    // -0.25 s. The cast cuts off what the clock's own unit cannot hold.
    return Time(std::chrono::duration_cast<Time::duration>(
        std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)));
}

struct FileTimes {
    Time created, modified, accessed;
};

FileTimes TimesOf(const fs::path& p)
{
    struct statx sx { };
    if (statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_ATIME | STATX_CTIME, &sx) !=
        0)
        Raise(kErrFileNotFound);
    auto conv = [](const struct statx_timestamp& t) {
        return FromTimespec(timespec {static_cast<time_t>(t.tv_sec), static_cast<long>(t.tv_nsec)});
    };
    // The kernel sets the STATX_BTIME bit in the returned mask only when it filled in a birth
    // time, so the mask must be tested before stx_btime is used.
    const Time created = (sx.stx_mask & STATX_BTIME) ? conv(sx.stx_btime) : conv(sx.stx_ctime);
    return {created, conv(sx.stx_mtime), conv(sx.stx_atime)};
}

// The entries of a folder that pass keep, in name order.
template <class Keep>
std::vector<fs::path> EntriesOf(const fs::path& folder, Keep keep)
{
    std::error_code ec;
    std::vector<fs::path> paths;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which controls the loop: an entry whose type cannot be read is left
        // out, while a failure of the iteration itself ends the loop and raises below.
        std::error_code typeEc;
        if (keep(*it, typeEc))
            paths.push_back(it->path());
    }
    if (ec)
        RaiseFor(ec);
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace

// ---- Reading a folder

[[noreturn]] void detail::RaiseFor(const std::error_code& ec)
{
    if (ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
        ec == std::errc::read_only_file_system)
        Raise(kErrPermissionDenied);
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        Raise(kErrPathNotFound);
    if (ec == std::errc::file_exists)
        Raise(kErrFileAlreadyExists);
    if (ec == std::errc::no_space_on_device)
        Raise(kErrDiskFull);
    // What is left, such as a folder that is not empty or an input/output error, becomes 75.
    Raise(kErrPathFileAccess);
}

detail::OpenFolder::OpenFolder(const fs::path& path) : m_dir(::opendir(path.c_str()))
{
    // Raising inside the constructor means the destructor does not run, so closedir never gets a
    // null handle.
    if (!m_dir)
        RaiseFor(std::error_code(errno, std::generic_category()));
}

detail::OpenFolder::~OpenFolder()
{
    ::closedir(m_dir);
}

int detail::OpenFolder::Fd() const
{
    return ::dirfd(m_dir);
}

std::vector<FileEntry> detail::OpenFolder::Read(
    const std::function<std::optional<FileEntry>(const dirent&)>& look)
{
    std::vector<FileEntry> entries;
    // readdir returns null both at the end and on an error, and only errno tells them apart. It
    // must be 0 before each call, and is cleared again after look, whose own failed system calls
    // may have set it.
    errno = 0;
    while (const dirent* e = ::readdir(m_dir)) {
        if (std::optional<FileEntry> file = look(*e))
            entries.push_back(std::move(*file));
        errno = 0;
    }
    if (errno != 0)
        RaiseFor(std::error_code(errno, std::generic_category()));
    std::sort(entries.begin(), entries.end(),
        [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
    return entries;
}

std::vector<FileEntry> detail::OpenFolder::ReadFiles()
{
    return Read([this](const dirent& e) {
        struct stat st { };
        return LookUp(Fd(), e.d_name, st);
    });
}

std::optional<FileEntry> detail::LookUp(int folderFd, const char* name, struct stat& st)
{
    // Followed through links, as Files() takes them.
    if (::fstatat(folderFd, name, &st, 0) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    // A name that vanished between readdir and this call gave nullopt above, so it drops out of
    // the listing instead of failing it. "." and ".." drop out too, being directories.
    return FileEntry {name, static_cast<std::uint64_t>(st.st_size), FromTimespec(st.st_mtim)};
}

// ---- File

File::File(fs::path path) : m_path(std::move(path))
{
}
std::string File::Name() const
{
    return m_path.filename().string();
}
std::string File::Path() const
{
    return m_path.string();
}

std::uint64_t File::Size() const
{
    std::error_code ec;
    const auto size = fs::file_size(m_path, ec);
    if (ec)
        Raise(kErrFileNotFound);
    return size;
}

Time File::DateCreated() const
{
    return TimesOf(m_path).created;
}
Time File::DateLastModified() const
{
    return TimesOf(m_path).modified;
}
Time File::DateLastAccessed() const
{
    return TimesOf(m_path).accessed;
}

void File::Delete(bool force) const
{
    FileSystemObject().DeleteFile(m_path.string(), force);
}

// ---- Folder

Folder::Folder(fs::path path) : m_path(std::move(path))
{
}
std::string Folder::Name() const
{
    const auto name = m_path.filename().string();
    // With a trailing slash the last part is empty: "a/b/" goes to its parent "a/b" and gives "b".
    // The root "/" has no name and gives "".
    return name.empty() ? m_path.parent_path().filename().string() : name;
}
std::string Folder::Path() const
{
    return m_path.string();
}

std::vector<File> Folder::Files() const
{
    const auto paths = EntriesOf(m_path,
        [](const fs::directory_entry& e, std::error_code& ec) { return e.is_regular_file(ec); });
    return {paths.begin(), paths.end()};
}

std::vector<FileEntry> Folder::FileEntries() const
{
    return detail::OpenFolder(m_path).ReadFiles();
}

File Folder::FileItem(const std::string& name) const
{
    // The name must stay a single entry of this folder, so anything with a slash and the two dot
    // names are refused. An empty name fails IsFile, since the joined path is then the folder
    // itself.
    if (name.find('/') != std::string::npos || name == "." || name == ".." ||
        !IsFile(m_path / name))
        Raise(kErrFileNotFound);
    return File(m_path / name);
}

std::vector<Folder> Folder::SubFolders() const
{
    const auto paths = EntriesOf(m_path,
        [](const fs::directory_entry& e, std::error_code& ec) { return e.is_directory(ec); });
    return {paths.begin(), paths.end()};
}

// ---- TextStream

struct TextStream::State {
    fs::path target;
    fs::path temp;
    std::ofstream out;
    bool closed = false;
};

TextStream::TextStream(fs::path target, fs::path temp) : m_state(std::make_unique<State>())
{
    m_state->target = std::move(target);
    m_state->temp = std::move(temp);
    m_state->out.open(m_state->temp, std::ios::binary | std::ios::trunc);
    // Whatever kept the temporary file from being opened is reported as 70.
    if (!m_state->out) {
        m_state->closed = true;
        Raise(kErrPermissionDenied);
    }
}

// The moves and the destructor are defined here, where State is complete; the header only declares
// it. A moved-from stream has a null m_state, which Write answers with 5 and Close ignores.
TextStream::TextStream(TextStream&&) noexcept = default;
TextStream& TextStream::operator=(TextStream&&) noexcept = default;

TextStream::~TextStream()
{
    if (m_state && !m_state->closed) {
        try {
            Close();
        } catch (const FsoError&) {
            // A stream left without Close has no caller to report to; the
            // target is untouched and the temporary file is gone.
        }
    }
}

void TextStream::Write(const std::string& text)
{
    if (!m_state || m_state->closed)
        Raise(kErrInvalidProcedureCall);
    // A failed write is not reported here. It stays in the stream's error state until Close reads
    // it.
    m_state->out << text;
}

void TextStream::WriteLine(const std::string& text)
{
    Write(text + "\r\n");
}

void TextStream::Close()
{
    if (!m_state || m_state->closed)
        return;
    // Set before anything can raise, so that the destructor does not run a failed Close a second
    // time.
    m_state->closed = true;
    // Flushing first brings out errors of text still in the buffer; close can fail as well, hence
    // the second test. The target is replaced only when both went well.
    m_state->out.flush();
    const bool written = static_cast<bool>(m_state->out);
    m_state->out.close();
    std::error_code ec;
    if (!written || m_state->out.fail()) {
        fs::remove(m_state->temp, ec);
        Raise(kErrDiskFull);
    }
    fs::rename(m_state->temp, m_state->target, ec);
    if (ec) {
        // A second code for the clean-up, so that removing the temporary file does not overwrite
        // the rename error raised next.
        std::error_code ignored;
        fs::remove(m_state->temp, ignored);
        RaiseFor(ec);
    }
}

// ---- FileSystemObject

bool FileSystemObject::FileExists(const std::string& path) const
{
    return !path.empty() && IsFile(path);
}

bool FileSystemObject::FolderExists(const std::string& path) const
{
    return !path.empty() && IsFolder(path);
}

Folder FileSystemObject::CreateFolder(const std::string& path) const
{
    fs::path p = PathOf(path);
    if (!p.has_filename())  // "a/b/" names the folder b
        p = p.parent_path();
    std::error_code ec;
    if (fs::exists(p, ec))
        Raise(kErrFileAlreadyExists);
    if (!IsFolder(ParentOf(p)))
        Raise(kErrPathNotFound);
    // create_directory returns false without an error when the folder already exists, which can
    // happen if another program made it after the test above. That case is reported as 58.
    if (!fs::create_directory(p, ec) || ec)
        RaiseFor(ec ? ec : std::make_error_code(std::errc::file_exists));
    return Folder(p);
}

void FileSystemObject::DeleteFile(const std::string& path, bool force) const
{
    const fs::path p = PathOf(path);
    if (!IsFile(p))
        Raise(kErrFileNotFound);
    std::error_code ec;
    if (IsReadOnly(p)) {
        if (!force)
            Raise(kErrPermissionDenied);
        // Adds the one bit and keeps the others: 0444 becomes 0644.
        fs::permissions(p, fs::perms::owner_write, fs::perm_options::add, ec);
        if (ec)
            RaiseFor(ec);
    }
    if (!fs::remove(p, ec) || ec)
        RaiseFor(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));
}

void FileSystemObject::CopyFile(
    const std::string& source, const std::string& destination, bool overwrite) const
{
    const fs::path from = PathOf(source);
    fs::path to = PathOf(destination);
    if (!IsFile(from))
        Raise(kErrFileNotFound);
    // Copying "a/x.txt" to "b/", or to an existing folder "b", makes the target "b/x.txt". PathOf
    // has already refused an empty destination, so back() has a character to read.
    if (destination.back() == '/' || IsFolder(to))
        to /= from.filename();
    if (!IsFolder(ParentOf(to)))
        Raise(kErrPathNotFound);
    std::error_code ec;
    if (fs::exists(to, ec)) {
        if (!overwrite)
            Raise(kErrFileAlreadyExists);
        if (IsReadOnly(to))
            Raise(kErrPermissionDenied);
        // Catches the source reached under another spelling, link or name; a copy onto itself is
        // refused with 70 even when overwrite is on.
        if (fs::equivalent(from, to, ec))
            Raise(kErrPermissionDenied);
    }
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        RaiseFor(ec);
}

File FileSystemObject::GetFile(const std::string& path) const
{
    const fs::path p = PathOf(path);
    if (!IsFile(p))
        Raise(kErrFileNotFound);
    return File(p);
}

Folder FileSystemObject::GetFolder(const std::string& path) const
{
    const fs::path p = PathOf(path);
    if (!IsFolder(p))
        Raise(kErrPathNotFound);
    return Folder(p);
}

std::string FileSystemObject::GetFileName(const std::string& path) const
{
    // Works on the text alone, without asking the file system: "a/b.txt" gives "b.txt", and "a/b/"
    // gives "", unlike Folder::Name.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileSystemObject::GetTempName() const
{
    // One engine serves all calls, so each call continues the sequence. Five digits allow 16^5 =
    // 1048576 names, so a name can repeat or already be in use.
    static std::mt19937 engine {std::random_device {}()};
    static const char* digits = "0123456789ABCDEF";
    std::string name = "rad";
    for (int i = 0; i < 5; ++i)
        name += digits[engine() % 16];
    return name + ".tmp";
}

TextStream FileSystemObject::CreateTextFile(const std::string& path, bool overwrite) const
{
    const fs::path p = PathOf(path);
    if (!IsFolder(ParentOf(p)))
        Raise(kErrPathNotFound);
    std::error_code ec;
    if (fs::exists(p, ec)) {
        // A folder in the target's place is refused even with overwrite, as the rename in Close
        // could not put a file over it.
        if (!overwrite || IsFolder(p))
            Raise(kErrFileAlreadyExists);
        if (IsReadOnly(p))
            Raise(kErrPermissionDenied);
    }
    static std::atomic<unsigned> counter {0};
    // The same folder keeps the rename within one directory. The process number and counter keep
    // streams for one target apart: the first stream of process 4321 for "out/log.txt" writes
    // "out/.log.txt.tmp4321-0".
    const fs::path temp = ParentOf(p) /
        ("." + p.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
            std::to_string(counter++));
    return TextStream(p, temp);
}

}  // namespace fso
