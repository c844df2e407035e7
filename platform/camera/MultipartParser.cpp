/*
 * Cuts a byte stream that arrives in pieces of no fixed size into whole parts. Feed appends to
 * buffer_ and runs a loop of three states, boundary, header and body, until the bytes run short;
 * buffer_, state_ and bodyLength_ carry a half-read part over to the next call. ParseHeader sets
 * the length and motion flag that the body state uses. Errors go through Fail, which ends the
 * parser for good.
 */
#include "platform/camera/MultipartParser.h"

#include "platform/network/HttpStream.h"

#include "platform/camera/CameraProtocol.h"

#include <charconv>

namespace kcam {

MultipartParser::MultipartParser(std::string boundary, std::size_t maxPartBytes, PartHandler onPart)
    : boundary_("--" + std::move(boundary)), maxPartBytes_(maxPartBytes), onPart_(std::move(onPart))
{
}

// Returns false so that callers can end with it in one statement. Clearing alone would keep the
// capacity, so the buffer is also asked to shrink.
bool MultipartParser::Fail(const char* why)
{
    failed_ = true;
    error_ = why;
    buffer_.clear();
    buffer_.shrink_to_fit();
    return false;
}

bool MultipartParser::ParseHeader(std::string_view header)
{
    // Both are reset for each part, or one without X-Motion would inherit the flag of the part
    // before.
    bodyLength_ = 0;
    motion_ = false;
    bool haveLength = false;
    while (!header.empty()) {
        auto eol = header.find("\r\n");
        std::string_view line = header.substr(0, eol);
        header.remove_prefix(eol == std::string_view::npos ? header.size() : eol + 2);
        auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = knet::TrimField(line.substr(0, colon));
        std::string_view value = knet::TrimField(line.substr(colon + 1));
        if (knet::SameName(name, "content-length")) {
            std::size_t n = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The number must fill the whole value: "12a", "-1" and an empty value fail here, as
            // does a number too large for size_t.
            if (ec != std::errc() || ptr != value.data() + value.size())
                return Fail("bad length");
            if (n > maxPartBytes_)
                return Fail("part too large");
            bodyLength_ = n;
            haveLength = true;
        } else if (knet::SameName(name, "x-motion")) {
            motion_ = value == "1";
        }
    }
    if (!haveLength)
        return Fail("part without length");
    return true;
}

bool MultipartParser::Feed(std::string_view bytes)
{
    if (failed_)
        return false;
    buffer_.append(bytes);
    while (true) {
        switch (state_) {
        case State::Boundary: {
            // Blank lines between parts are allowed; anything else must be the boundary.
            while (buffer_.size() >= 2 && buffer_.compare(0, 2, "\r\n") == 0)
                buffer_.erase(0, 2);
            auto eol = buffer_.find("\r\n");
            if (eol == std::string::npos) {
                if (buffer_.size() > kMaxPartHeaderBytes)
                    return Fail("no boundary");
                return true;
            }
            std::string_view line = knet::TrimField(std::string_view(buffer_).substr(0, eol));
            // Only the start of the line must match, so text after the boundary is tolerated. The
            // exception is a closing "--", which also ends in Fail: a stream that ends properly
            // reports Failed() too.
            if (line.substr(0, boundary_.size()) != boundary_)
                return Fail("bad boundary");
            if (line.substr(boundary_.size()) == "--")
                return Fail("end of stream");
            buffer_.erase(0, eol + 2);
            state_ = State::Header;
            break;
        }
        case State::Header: {
            auto end = buffer_.find("\r\n\r\n");
            if (end == std::string::npos) {
                if (buffer_.size() > kMaxPartHeaderBytes)
                    return Fail("header too long");
                return true;
            }
            if (end > kMaxPartHeaderBytes)
                return Fail("header too long");
            // The two extra bytes keep the line end of the last field. With "A: 1" as the only
            // field, end is 4: 6 bytes are parsed and 8 erased, blank line included.
            if (!ParseHeader(std::string_view(buffer_).substr(0, end + 2)))
                return false;
            buffer_.erase(0, end + 4);
            state_ = State::Body;
            break;
        }
        case State::Body: {
            if (buffer_.size() < bodyLength_)
                return true;
            // The view points into buffer_ and the erase below invalidates it, so a handler must
            // copy what it wants to keep.
            onPart_(Part {std::string_view(buffer_).substr(0, bodyLength_), motion_});
            buffer_.erase(0, bodyLength_);
            state_ = State::Boundary;
            break;
        }
        }
    }
}

}  // namespace kcam
