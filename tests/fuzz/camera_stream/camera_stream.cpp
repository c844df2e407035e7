// The camera's answers the control parses: the head of the stream's answer,
// its chunked coding and the MJPEG part splitter (fed in pieces of sizes
// taken from the input), and the digest challenge header.

#include "platform/camera/CameraProtocol.h"
#include "platform/camera/MultipartParser.h"
#include "platform/network/HttpStream.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t total = 0;
    kcam::MultipartParser parser("kcamframe", 64 * 1024,
        [&](const kcam::MultipartParser::Part& p) { total += p.data.size(); });
    const std::size_t step = 1 + data[0] % 61;
    for (std::size_t i = 1; i < size; i += step)
        parser.Feed(all.substr(i, step));
    const std::size_t headEnd = knet::HttpHeadEnd(all.substr(1));
    knet::ParseHttpHead(all.substr(1, headEnd));
    knet::ChunkedDecoder chunks;
    const knet::ChunkedDecoder::Sink count = [&total](std::string_view piece) {
        total += piece.size();
        return true;
    };
    for (std::size_t i = 1; i < size; i += step)
        if (!chunks.Feed(all.substr(i, step), count))
            break;
    auto params = kcam::ParseDigestHeader(all.substr(1));
    if (params) {
        for (const auto& [name, value] : *params) {
            auto again = kcam::ParseDigestHeader("Digest " + name + "=" + kcam::QuoteParam(value));
            if (!again || (*again)[name] != value)
                __builtin_trap();
        }
    }
    return 0;
}
