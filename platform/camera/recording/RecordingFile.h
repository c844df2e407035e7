#pragma once
// The byte sink a recording is written to. The recorder goes through this
// seam so that a test can make the disk "fill up" at a byte of its choosing.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace kestrum::recording {

class RecordingFile {
public:
    virtual ~RecordingFile() = default;
    // Each returns 0 or an errno value. open creates the file: one already
    // at the path is left as it is (EEXIST).
    virtual int open(const std::string& path) = 0;
    virtual int write(const std::uint8_t* data, std::size_t size) = 0;
    struct Part {
        const std::uint8_t* data;
        std::size_t size;
    };
    // The parts one after another; a file that can takes them in one go.
    virtual int writeParts(std::span<const Part> parts)
    {
        for (const Part& part : parts)
            if (const int rc = write(part.data, part.size); rc != 0)
                return rc;
        return 0;
    }
    virtual int seek(std::int64_t offset) = 0;
    virtual int close() = 0;
    // Reading back, measuring and cutting short what was written, to end a
    // file in place once the disk is full. A file that cannot says ENOTSUP.
    virtual int readAt(std::int64_t /*offset*/, std::uint8_t* /*data*/, std::size_t /*size*/)
    {
        return ENOTSUP;
    }
    virtual int length(std::int64_t& /*bytes*/) { return ENOTSUP; }
    virtual int truncate(std::int64_t /*bytes*/) { return ENOTSUP; }
};

using RecordingFileFactory = std::function<std::unique_ptr<RecordingFile>()>;

// Plain POSIX file; every write goes to the kernel at once, so a process
// that dies keeps everything it wrote.
std::unique_ptr<RecordingFile> MakePosixRecordingFile();

}  // namespace kestrum::recording
