#pragma once
// Reading a settings file whole, and replacing one atomically.

#include <string>
#include <vector>

namespace xerbini {

// The file's bytes followed by one NUL (so bytes.size() is the file size + 1).
bool ReadWholeFile(const std::string& path, std::vector<char>& bytes);

// Writing goes to a temporary file beside the target, every write and the
// close checked, then renamed over it: a full disk or a crash never leaves a
// cut-off settings file. Open() fails where the target could not be opened for
// writing; Commit() fails when any later step did, and the old file stays.
// The replacement keeps the old file's owner (where the process may set it)
// and mode; a new file is readable by its owner only. A successful Commit()
// also removes what earlier saves of the same file left behind when they were
// killed between writing and renaming (<file>.xxxxxxxx~). After a failure,
// Error() is the system's error number of the step that failed (0 where none
// was given).
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string path);
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter();

    bool Open();
    bool Commit(const std::string& content);
    int Error() const { return m_error; }

private:
    void Discard();
    void RemoveStaleTemporaries() const;
    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    int m_error = 0;
};

}  // namespace xerbini
