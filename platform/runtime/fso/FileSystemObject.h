#pragma once
// The file-system automation object: file and folder tests, creation,
// deletion, copies, file details, folder listings, temporary names and text
// files, with the run-time errors the object raises.
//
// Paths use "/". Dates are the file system's times as system_clock points;
// callers turn them into local dates.

#include "platform/runtime/RuntimeError.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fso {

// Basic run-time error numbers the object raises.
inline constexpr int kErrInvalidProcedureCall = 5;
inline constexpr int kErrFileNotFound = 53;
inline constexpr int kErrFileAlreadyExists = 58;
inline constexpr int kErrDiskFull = 61;
inline constexpr int kErrPermissionDenied = 70;
inline constexpr int kErrPathFileAccess = 75;
inline constexpr int kErrPathNotFound = 76;

// A run-time error like any other (rt::PassOver passes it over); the type
// only tells that the file-system object raised it.
class FsoError : public rt::RuntimeError {
public:
    FsoError(int number, const std::string& description)
        : rt::RuntimeError(number, description, "Scripting.FileSystemObject")
    {
    }
};

using Time = std::chrono::system_clock::time_point;

class File {
public:
    explicit File(std::filesystem::path path);
    std::string Name() const;
    std::string Path() const;
    std::uint64_t Size() const;
    Time DateCreated() const;  // birth time where the file system keeps it, else the status change
    Time DateLastModified() const;
    Time DateLastAccessed() const;
    // Without force a read-only file (no write permission) is refused (70).
    void Delete(bool force = false) const;

private:
    std::filesystem::path m_path;
};

// A regular file of a folder as one reading of the folder finds it.
struct FileEntry {
    std::string name;
    std::uint64_t size = 0;
    Time modified;
};

class Folder {
public:
    explicit Folder(std::filesystem::path path);
    std::string Name() const;
    std::string Path() const;
    // Regular files, in name order (the folder's own order on this system).
    std::vector<File> Files() const;
    // The same files with their sizes and last-modified times, read in one
    // pass over the folder (each looked up by name beside it, not by its
    // whole path); a file that goes while it is read is left out.
    std::vector<FileEntry> FileEntries() const;
    // One file by name; error 53 when the folder has none of that name.
    File FileItem(const std::string& name) const;
    std::vector<Folder> SubFolders() const;

private:
    std::filesystem::path m_path;
};

// A text file being written. The text goes to a temporary file beside the
// target, which replaces the target at Close (or destruction), so a failed
// write never leaves a half-written file in its place.
class TextStream {
public:
    TextStream(TextStream&&) noexcept;
    TextStream& operator=(TextStream&&) noexcept;
    ~TextStream();
    void Write(const std::string& text);
    void WriteLine(const std::string& text = {});  // ends the line with CR LF
    // Raises 61 when the text could not be written completely.
    void Close();

private:
    friend class FileSystemObject;
    TextStream(std::filesystem::path target, std::filesystem::path temp);
    struct State;
    std::unique_ptr<State> m_state;
};

class FileSystemObject {
public:
    bool FileExists(const std::string& path) const;
    bool FolderExists(const std::string& path) const;
    // One level: 58 when it exists, 76 when its parent does not.
    Folder CreateFolder(const std::string& path) const;
    // 53 when there is no such file; 70 for a read-only file without force.
    void DeleteFile(const std::string& path, bool force = false) const;
    // A destination ending in "/" is a folder to copy into. 53 when the
    // source is missing, 58 when the destination exists and overwrite is
    // off, 70 when it is read-only, 76 when its folder is missing.
    void CopyFile(
        const std::string& source, const std::string& destination, bool overwrite = true) const;
    File GetFile(const std::string& path) const;      // 53 when missing
    Folder GetFolder(const std::string& path) const;  // 76 when missing
    std::string GetFileName(const std::string& path) const;
    // "rad" + five hexadecimal digits + ".tmp"; names only, nothing is created.
    std::string GetTempName() const;
    // 58 when the file exists and overwrite is off; 76 when its folder is missing.
    TextStream CreateTextFile(const std::string& path, bool overwrite = true) const;
};

}  // namespace fso
