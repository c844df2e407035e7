/*
 * Decodes and encodes JPEG through one TurboJPEG decompressor and one compressor, both created
 * with the object and destroyed with it. Both decode methods call readSize first, which guards
 * against a missing decompressor and supplies the size the pixel buffer is allocated by. A failed
 * read or decode replaces the decompressor, so one bad picture does not affect the next. Failures
 * come back as false, nullopt or an empty vector.
 */
#include "platform/camera/recording/JpegCodec.h"

#include <turbojpeg.h>

namespace kestrum::recording {

JpegCodec::JpegCodec() : m_decoder(tjInitDecompress()), m_encoder(tjInitCompress())
{
}

JpegCodec::~JpegCodec()
{
    if (m_decoder)
        tjDestroy(m_decoder);
    if (m_encoder)
        tjDestroy(m_encoder);
}

bool JpegCodec::readSize(std::span<const std::uint8_t> jpeg, int& width, int& height)
{
    int subsampling = 0;
    int colourspace = 0;
    if (!m_decoder || jpeg.empty())
        return false;
    if (tjDecompressHeader3(m_decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()), &width,
            &height, &subsampling, &colourspace) != 0) {
        renewDecoder();
        return false;
    }
    return width > 0 && height > 0;
}

// A header that TurboJPEG could not read leaves its decompressor refusing
// every later picture ("two SOI markers"): a fresh one takes its place.
void JpegCodec::renewDecoder()
{
    if (m_decoder)
        tjDestroy(m_decoder);
    // This may yield null; readSize then returns false, which stops both decode methods before
    // they use the handle.
    m_decoder = tjInitDecompress();
}

std::optional<Picture> JpegCodec::decodeRgb(std::span<const std::uint8_t> jpeg)
{
    Picture picture;
    // Checked before anything is allocated. The product is taken in long long because 65500 x
    // 65500 would overflow int.
    if (!readSize(jpeg, picture.width, picture.height) ||
        static_cast<long long>(picture.width) * picture.height > kMaxDecodedPixels)
        return std::nullopt;
    picture.channels = 3;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
    // The pitch of 0 tells TurboJPEG that rows are packed without padding, which is how pixels was
    // sized above.
    if (tjDecompress2(m_decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()),
            picture.pixels.data(), picture.width, 0, picture.height, TJPF_RGB, 0) != 0) {
        renewDecoder();
        return std::nullopt;
    }
    return picture;
}

std::optional<Picture> JpegCodec::decodeGreySmall(std::span<const std::uint8_t> jpeg, int minWidth)
{
    int width = 0;
    int height = 0;
    // The limit applies to the full size in the header, not to the smaller picture that is
    // produced.
    if (!readSize(jpeg, width, height) ||
        static_cast<long long>(width) * height > kMaxDecodedPixels)
        return std::nullopt;
    int denominator = 8;
    // Halves the denominator until the width, rounded up, is enough. With minWidth 80, a width of
    // 640 stays at 1/8 (80), while 320 gives 40 at 1/8 and settles on 1/4 (80). A picture narrower
    // than minWidth ends at 1/1 and is not enlarged.
    while (denominator > 1 && (width + denominator - 1) / denominator < minWidth)
        denominator /= 2;
    const tjscalingfactor factor {1, denominator};
    Picture picture;
    // TJSCALED rounds up just as the loop does, so the buffer matches what TurboJPEG writes at
    // this scale.
    picture.width = TJSCALED(width, factor);
    picture.height = TJSCALED(height, factor);
    picture.channels = 1;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    if (tjDecompress2(m_decoder, jpeg.data(), static_cast<unsigned long>(jpeg.size()),
            picture.pixels.data(), picture.width, 0, picture.height, TJPF_GRAY,
            TJFLAG_FASTDCT) != 0) {
        renewDecoder();
        return std::nullopt;
    }
    return picture;
}

// An empty result means failure, and StampJpeg relies on that to fall back to the original. Any
// channel count other than 1 is read as RGB, so pixels must then hold three bytes for each pixel.
std::vector<std::uint8_t> JpegCodec::encode(const Picture& picture, int quality)
{
    if (!m_encoder || picture.pixels.empty())
        return {};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int format = picture.channels == 1 ? TJPF_GRAY : TJPF_RGB;
    const int subsampling = picture.channels == 1 ? TJSAMP_GRAY : TJSAMP_420;
    std::vector<std::uint8_t> result;
    if (tjCompress2(m_encoder, picture.pixels.data(), picture.width, 0, picture.height, format,
            &out, &size, subsampling, quality, TJFLAG_FASTDCT) == 0)
        result.assign(out, out + size);
    // TurboJPEG allocated this buffer because out was null on entry, so it has to go back through
    // tjFree, whether or not the compression succeeded.
    if (out)
        tjFree(out);
    return result;
}

}  // namespace kestrum::recording
