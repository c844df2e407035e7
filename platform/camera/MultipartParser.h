#pragma once
// Splits a multipart/x-mixed-replace byte stream into its JPEG parts. Each
// part must carry Content-Length: the parser never searches the picture data
// for the boundary, and it never holds more than one part.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kcam {

class MultipartParser {
public:
    struct Part {
        std::string_view data;
        bool motion = false;
    };
    using PartHandler = std::function<void(const Part&)>;

    MultipartParser(std::string boundary, std::size_t maxPartBytes, PartHandler onPart);

    // False once the stream is malformed or a part is too large; the parser
    // then ignores everything that follows.
    bool Feed(std::string_view bytes);
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

private:
    bool Fail(const char* why);
    bool ParseHeader(std::string_view header);

    const std::string boundary_;
    const std::size_t maxPartBytes_;
    PartHandler onPart_;
    enum class State { Boundary, Header, Body } state_ = State::Boundary;
    std::string buffer_;
    std::size_t bodyLength_ = 0;
    bool motion_ = false;
    bool failed_ = false;
    std::string error_;
};

}  // namespace kcam
