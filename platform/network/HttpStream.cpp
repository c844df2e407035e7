/*
 * Takes apart an HTTP answer from raw bytes. HttpHeadEnd finds the empty line that closes the
 * head, ParseHttpHead reads the status and a few fields from the bytes before it, and
 * ChunkedDecoder unwraps a body whose head says it is chunked. The head functions keep nothing
 * between calls. The decoder carries its state, a partial size line and the bytes left in the
 * chunk from one Feed to the next, so each body needs a decoder of its own.
 */
#include "platform/network/HttpStream.h"

#include <cctype>
#include <charconv>

namespace knet {

namespace {

// A size line holds a hexadecimal number and perhaps extensions.
constexpr std::size_t kMaxChunkLineBytes = 256;
constexpr std::uint64_t kMaxChunkBytes = std::uint64_t(1) << 40;
// Longer values are no digest challenge of ours.
constexpr std::size_t kMaxChallengeBytes = 1024;

bool Contains(std::string_view value, std::string_view word)
{
    // Adding on the left instead of subtracting on the right means a word longer than the value
    // gives no pass at all.
    for (std::size_t i = 0; i + word.size() <= value.size(); ++i)
        if (SameName(value.substr(i, word.size()), word))
            return true;
    return false;
}

}  // namespace

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view TrimField(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// In "A\r\n\r\nB" the first LF is at 2, the CR at 3 is skipped and the LF at 4 gives 5, the index
// of B. An empty line still incomplete gives npos, and the next call searches from the start
// again.
std::size_t HttpHeadEnd(std::string_view bytes)
{
    // Lines end in CR LF; a bare LF is taken as well.
    for (std::size_t i = bytes.find('\n'); i != std::string_view::npos;
         i = bytes.find('\n', i + 1)) {
        std::size_t next = i + 1;
        if (next < bytes.size() && bytes[next] == '\r')
            ++next;
        if (next < bytes.size() && bytes[next] == '\n')
            return next + 1;
    }
    return std::string_view::npos;
}

std::optional<HttpHead> ParseHttpHead(std::string_view head)
{
    HttpHead result;
    bool first = true;
    while (!head.empty()) {
        const std::size_t eol = head.find('\n');
        const std::string_view line = TrimField(head.substr(0, eol));
        head.remove_prefix(eol == std::string_view::npos ? head.size() : eol + 1);
        if (first) {
            // "HTTP/1.1 200 OK"
            first = false;
            const std::size_t space = line.find(' ');
            if (line.substr(0, 5) != "HTTP/" || space == std::string_view::npos)
                return std::nullopt;
            const std::string_view code = line.substr(space + 1, 3);
            auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), result.status);
            // from_chars stops quietly at a letter and accepts fewer digits, so the end position
            // and the length are both checked: "20" and "2x0" are refused.
            if (ec != std::errc() || end != code.data() + code.size() || code.size() != 3)
                return std::nullopt;
            continue;
        }
        // The closing empty line has no colon and is passed over here, like any other line without
        // one.
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = TrimField(line.substr(0, colon));
        const std::string_view value = TrimField(line.substr(colon + 1));
        // A repeated header overwrites the earlier value, so the last one counts.
        if (SameName(name, "content-type")) {
            result.contentType = value;
            for (char& c : result.contentType)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (SameName(name, "www-authenticate") && value.size() < kMaxChallengeBytes)
            result.wwwAuthenticate = value;
        else if (SameName(name, "transfer-encoding"))
            result.chunked = Contains(value, "chunked");
    }
    if (first)
        return std::nullopt;
    return result;
}

bool ChunkedDecoder::EndLine()
{
    const std::string_view line = TrimField(line_);
    // Only the line end may follow a chunk's data; anything else means the sizes no longer match
    // the stream, and decoding stops.
    if (state_ == State::DataEnd) {
        state_ = line.empty() ? State::Size : State::Over;
    } else {
        // Extensions are cut off before parsing: "1A;x=y" leaves "1A", a chunk of 26 bytes.
        const std::string_view digits = TrimField(line.substr(0, line.find(';')));
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), left_, 16);
        const bool sized = !digits.empty() && ec == std::errc() &&
            end == digits.data() + digits.size() && left_ <= kMaxChunkBytes;
        // Size 0 is the last chunk: the stream is over.
        state_ = sized && left_ > 0 ? State::Data : State::Over;
    }
    line_.clear();
    return state_ != State::Over;
}

bool ChunkedDecoder::Feed(std::string_view bytes, const Sink& out)
{
    while (!bytes.empty()) {
        switch (state_) {
        case State::Size:
        case State::DataEnd: {
            const std::size_t eol = bytes.find('\n');
            const std::string_view part = bytes.substr(0, eol);
            // The limit covers what earlier calls left in line_ too, so a size line without an end
            // cannot grow the buffer.
            if (line_.size() + part.size() > kMaxChunkLineBytes) {
                state_ = State::Over;
                return false;
            }
            line_.append(part);
            // The line goes on in the next call: "1" followed by "A\r\n" is still read as 1A.
            if (eol == std::string_view::npos)
                return true;
            bytes.remove_prefix(eol + 1);
            if (!EndLine())
                return false;
            break;
        }
        case State::Data: {
            // The minimum is taken in 64 bits, so left_ is narrowed only once it is known to fit
            // the bytes at hand.
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(left_, bytes.size()));
            if (!out(bytes.substr(0, n))) {
                state_ = State::Over;
                return false;
            }
            bytes.remove_prefix(n);
            left_ -= n;
            if (left_ == 0)
                state_ = State::DataEnd;
            break;
        }
        case State::Over:
            return false;
        }
    }
    // Over is reached here only by an empty call on a decoder that had already finished; nothing
    // sets the state back to Size.
    return state_ != State::Over;
}

}  // namespace knet
