#include "platform/camera/LivePicture.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kcam {

namespace {

// Where each of n destination pixels samples a source of `from` pixels: the
// first of two neighbours and the second one's weight out of 256.
void Samples(int from, int n, std::vector<int>& first, std::vector<unsigned>& weight)
{
    first.resize(static_cast<std::size_t>(n));
    weight.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double at = std::clamp((i + 0.5) * from / n - 0.5, 0.0, from - 1.0);
        const int x = std::min(static_cast<int>(at), std::max(0, from - 2));
        first[static_cast<std::size_t>(i)] = x;
        weight[static_cast<std::size_t>(i)] =
            from < 2 ? 0 : static_cast<unsigned>(std::lround((at - x) * 256));
    }
}

// A weight out of 256 rounded to quarters.
unsigned Quarters(unsigned weight)
{
    return (weight + 32) / 64;
}

// The mean of two pixels channel by channel, halves rounded up, as
// _mm_avg_epu8 takes it.
std::uint32_t Mean(std::uint32_t a, std::uint32_t b)
{
    return (a | b) - (((a ^ b) & 0xfefefefeu) >> 1);
}

// A row of `from` pixels stretched over `n`: each shown pixel mixes its
// two source neighbours by quarters, as MixBytes does, a whole pixel at a
// time.
void StretchAcross(
    const uchar* line, int from, uchar* out, int n, const int* first, const unsigned* weight)
{
    const auto pixel = [line](int at) {
        std::uint32_t p;
        std::memcpy(&p, line + 4 * static_cast<std::size_t>(at), 4);
        return p;
    };
    int x = 0;
#if defined(__SSE2__)
    // Four shown pixels at a time: their eight neighbours gathered, all five
    // mixes made and each pixel's own picked by its quarters.
    const auto gather = [&pixel](int p0, int p1, int p2, int p3) {
        return _mm_setr_epi32(static_cast<int>(pixel(p0)), static_cast<int>(pixel(p1)),
            static_cast<int>(pixel(p2)), static_cast<int>(pixel(p3)));
    };
    const auto next = [from](int c) { return std::min(c + 1, from - 1); };
    for (; x + 4 <= n; x += 4) {
        const int* c = first + x;
        const __m128i a = gather(c[0], c[1], c[2], c[3]);
        const __m128i b = gather(next(c[0]), next(c[1]), next(c[2]), next(c[3]));
        const __m128i quarters = _mm_srli_epi32(
            _mm_add_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(weight + x)), _mm_set1_epi32(32)),
            6);
        const __m128i mean = _mm_avg_epu8(a, b);
        const __m128i mixes[5] = {a, _mm_avg_epu8(a, mean), mean, _mm_avg_epu8(b, mean), b};
        __m128i mixed = _mm_setzero_si128();
        for (int q = 0; q < 5; ++q)
            mixed = _mm_or_si128(
                mixed, _mm_and_si128(mixes[q], _mm_cmpeq_epi32(quarters, _mm_set1_epi32(q))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<std::size_t>(x)), mixed);
    }
#endif
    for (; x < n; ++x) {
        const int c = first[x];
        const std::uint32_t a = pixel(c);
        const std::uint32_t b = pixel(std::min(c + 1, from - 1));
        std::uint32_t mixed = a;
        switch (Quarters(weight[x])) {
        case 0:
            break;
        case 1:
            mixed = Mean(a, Mean(a, b));
            break;
        case 2:
            mixed = Mean(a, b);
            break;
        case 3:
            mixed = Mean(b, Mean(a, b));
            break;
        default:
            mixed = b;
            break;
        }
        std::memcpy(out + 4 * static_cast<std::size_t>(x), &mixed, 4);
    }
}

// out = a and b mixed byte by byte, b weighing w/256 rounded to quarters:
// whole rows of channels at once, by averaging (a quarter of b is the mean
// of a and the half, three quarters the mean of b and the half).
void MixBytes(const uchar* a, const uchar* b, uchar* out, std::size_t n, unsigned w)
{
    const unsigned quarters = Quarters(w);
    if (quarters == 0 || quarters == 4) {
        std::memcpy(out, quarters == 0 ? a : b, n);
        return;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        __m128i mean = _mm_avg_epu8(va, vb);
        if (quarters != 2)
            mean = _mm_avg_epu8(quarters == 1 ? va : vb, mean);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mean);
    }
#endif
    for (; i < n; ++i) {
        const unsigned mean = (a[i] + b[i] + 1u) >> 1;
        out[i] = static_cast<uchar>(
            quarters == 2 ? mean : ((quarters == 1 ? a[i] : b[i]) + mean + 1u) >> 1);
    }
}

}  // namespace

void LivePicture::Stretch(QImage& shown)
{
    const int sw = decoded_.width(), sh = decoded_.height();
    const int dw = shown.width(), dh = shown.height();
    if (tablesFor_ != std::array {sw, sh, dw, dh}) {
        tablesFor_ = {sw, sh, dw, dh};
        Samples(sw, dw, columns_, columnWeights_);
        Samples(sh, dh, rows_, rowWeights_);
    }
    // Two source rows mixed down first, whole rows at a time, then that row
    // stretched across where the widths differ: each shown pixel is mixed
    // across once.
    const std::size_t sourceBytes = static_cast<std::size_t>(sw) * 4;
    down_.resize(sourceBytes);
    for (int y = 0; y < dh; ++y) {
        const int r = rows_[static_cast<std::size_t>(y)];
        const unsigned weight = rowWeights_[static_cast<std::size_t>(y)];
        const uchar* top = decoded_.constScanLine(r);
        const uchar* bottom = decoded_.constScanLine(std::min(r + 1, sh - 1));
        uchar* out = shown.scanLine(y);
        if (sw == dw) {
            MixBytes(top, bottom, out, sourceBytes, weight);
            continue;
        }
        const unsigned quarters = Quarters(weight);
        const uchar* line = quarters == 0 ? top : quarters == 4 ? bottom : nullptr;
        if (!line) {
            MixBytes(top, bottom, down_.data(), sourceBytes, weight);
            line = down_.data();
        }
        StretchAcross(line, sw, out, dw, columns_.data(), columnWeights_.data());
    }
}

QImage LivePicture::Make(const unsigned char* data, std::size_t size, const PictureLayout& layout)
{
    turn_ = (turn_ + 1) % shown_.size();
    QImage& shown = shown_[turn_];
    const QSize wanted(layout.shownWidth, layout.shownHeight);
    const bool turned = layout.rotation % 360 != 0 || layout.mirror;
    // Mostly the JPEG scale gives the shown size, as it did for the last
    // frame: then the frame is decoded straight into the picture.
    if (!turned && (wanted.isEmpty() || wanted == decodedSize_)) {
        if (!decoder_.DecodeInto(data, size, layout.decodeWidth, layout.decodeHeight, shown))
            return {};
        decodedSize_ = shown.size();
        if (wanted.isEmpty() || wanted == decodedSize_)
            return shown;
        std::swap(decoded_, shown);  // the frames changed their size
    } else if (!decoder_.DecodeInto(
                   data, size, layout.decodeWidth, layout.decodeHeight, decoded_)) {
        return {};
    }
    decodedSize_ = decoded_.size();
    const auto makeShown = [&shown](QSize to) {
        if (shown.size() != to || shown.format() != QImage::Format_RGB32)
            shown = QImage(to, QImage::Format_RGB32);
        return !shown.isNull();
    };
    if (!turned) {
        // Here the shown size is given and the JPEG scale missed it.
        if (!makeShown(wanted))
            return {};
        Stretch(shown);
        return shown;
    }

    // Mirrored, turned about its centre, then stretched over the shown size.
    const QSizeF source = decoded_.size();
    const QRectF box = QTransform().rotate(-layout.rotation).mapRect(QRectF(QPointF(), source));
    const QSize target = wanted.isEmpty() ? box.size().toSize() : wanted;
    if (!makeShown(target))
        return {};
    QPainter p(&shown);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(target.width() / box.width(), target.height() / box.height());
    p.translate(box.width() / 2, box.height() / 2);
    p.rotate(-layout.rotation);
    p.translate(-source.width() / 2, -source.height() / 2);
    if (layout.mirror) {
        p.translate(source.width(), 0);
        p.scale(-1, 1);
    }
    p.drawImage(0, 0, decoded_);
    return shown;
}

}  // namespace kcam
