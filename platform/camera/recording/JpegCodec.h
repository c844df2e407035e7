#pragma once
// JPEG decoding and encoding (libturbojpeg). One object per thread.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrum::recording {

struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;  // 1 grey, 3 RGB
    std::vector<std::uint8_t> pixels;
};

class JpegCodec {
public:
    // A frame comes from the network: its header may claim any size, and
    // decoding allocates by that claim. Larger pictures are not decoded.
    static constexpr long long kMaxDecodedPixels = 4096LL * 4096LL;

    JpegCodec();
    ~JpegCodec();
    JpegCodec(const JpegCodec&) = delete;
    JpegCodec& operator=(const JpegCodec&) = delete;

    bool readSize(std::span<const std::uint8_t> jpeg, int& width, int& height);
    std::optional<Picture> decodeRgb(std::span<const std::uint8_t> jpeg);
    // The largest libjpeg down-scale (1/8 .. 1/1) that still keeps the
    // picture at least minWidth wide; cheap because it skips most of the IDCT.
    std::optional<Picture> decodeGreySmall(std::span<const std::uint8_t> jpeg, int minWidth);
    std::vector<std::uint8_t> encode(const Picture& picture, int quality);

private:
    void renewDecoder();

    void* m_decoder;
    void* m_encoder;
};

}  // namespace kestrum::recording
