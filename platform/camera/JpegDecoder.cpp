#include "platform/camera/JpegDecoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <climits>

namespace kcam {

namespace {
constexpr int kMaxPixels = 4096 * 4096;
}

JpegDecoder::JpegDecoder() : handle_(tjInitDecompress())
{
}
JpegDecoder::~JpegDecoder()
{
    if (handle_)
        tjDestroy(handle_);
}

void JpegDecoder::ScaledSize(
    int width, int height, int targetWidth, int targetHeight, int* outWidth, int* outHeight)
{
    *outWidth = width;
    *outHeight = height;
    if (targetWidth <= 0 || targetHeight <= 0 || width <= 0 || height <= 0)
        return;
    // The picture kept in shape inside the box: one side fills it, the other
    // falls short by the difference of their shapes (a 16:9 frame in a 5:3
    // box). Reaching the whole box instead would decode the next larger
    // scale, both ways, for the few rows or columns by which the shapes
    // differ; the picture's fit stretches those.
    long long fitWidth = targetWidth, fitHeight = targetHeight;
    if (static_cast<long long>(width) * targetHeight >=
        static_cast<long long>(height) * targetWidth)
        fitHeight = std::max(1LL, static_cast<long long>(height) * targetWidth / width);
    else
        fitWidth = std::max(1LL, static_cast<long long>(width) * targetHeight / height);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    long long bestArea = LLONG_MAX;
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(width, factors[i]);
        const int h = TJSCALED(height, factors[i]);
        const long long area = static_cast<long long>(w) * h;
        if (w >= fitWidth && h >= fitHeight && w <= width && h <= height && area < bestArea) {
            bestArea = area;
            *outWidth = w;
            *outHeight = h;
        }
    }
}

QImage JpegDecoder::Decode(
    const unsigned char* data, std::size_t size, int targetWidth, int targetHeight)
{
    QImage image;
    DecodeInto(data, size, targetWidth, targetHeight, image);
    return image;
}

bool JpegDecoder::DecodeInto(
    const unsigned char* data, std::size_t size, int targetWidth, int targetHeight, QImage& into)
{
    if (!handle_ || !data || size == 0 || size > ULONG_MAX)
        return false;
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(handle_, data, static_cast<unsigned long>(size), &width, &height,
            &subsamp, &colorspace) != 0) {
        Renew();
        return false;
    }
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
        return false;
    int w = 0, h = 0;
    ScaledSize(width, height, targetWidth, targetHeight, &w, &h);
    // bits() below copies the pixels only while someone else holds them.
    if (into.size() != QSize(w, h) || into.format() != QImage::Format_RGB32)
        into = QImage(w, h, QImage::Format_RGB32);
    if (into.isNull())
        return false;
    // Format_RGB32 is 0xffRRGGBB in native order: B, G, R, X in memory on
    // little-endian machines.
    const int format = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? TJPF_BGRX : TJPF_XRGB;
    if (tjDecompress2(handle_, data, static_cast<unsigned long>(size), into.bits(), w,
            static_cast<int>(into.bytesPerLine()), h, format, TJFLAG_FASTDCT) == 0 ||
        tjGetErrorCode(handle_) != TJERR_FATAL)
        return true;
    Renew();
    return false;
}

// A header or picture that TurboJPEG gave up on may leave its decompressor
// refusing every later frame ("two SOI markers"): a fresh one takes its place.
void JpegDecoder::Renew()
{
    if (handle_)
        tjDestroy(handle_);
    handle_ = tjInitDecompress();
}

}  // namespace kcam
