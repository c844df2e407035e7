#pragma once
// Reading an HTTP answer that streams without end (a camera's live picture)
// straight from a socket: where its head ends, what the head says, and the
// body with the chunked transfer coding undone. The caller bounds how much
// it reads before the head ends.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace knet {

struct HttpHead {
    int status = 0;
    std::string contentType;      // in lower case
    std::string wwwAuthenticate;  // the last one short enough to be a challenge
    bool chunked = false;
};

// s without the blanks (and a line's carriage return) at either end: a
// header line's name or value.
std::string_view TrimField(std::string_view s);

// Whether two header names are the same, letters of either case alike.
bool SameName(std::string_view a, std::string_view b);

// The length of the head at the start of bytes (through its empty line), or
// npos while the empty line has not come.
std::size_t HttpHeadEnd(std::string_view bytes);

// The head of an answer, as HttpHeadEnd delimits it; nullopt when it does
// not begin with an HTTP status line.
std::optional<HttpHead> ParseHttpHead(std::string_view head);

// Undoes the chunked transfer coding of a body that arrives in pieces.
class ChunkedDecoder {
public:
    using Sink = std::function<bool(std::string_view data)>;  // false: stop

    // Hands the chunk data in bytes on to out; false once the coding is
    // broken, out said stop, or the last chunk came.
    bool Feed(std::string_view bytes, const Sink& out);

private:
    bool EndLine();

    enum class State { Size, Data, DataEnd, Over } state_ = State::Size;
    std::string line_;
    std::uint64_t left_ = 0;
};

}  // namespace knet
