// The live picture a control shows: decoded at the JPEG scale that reaches
// the size asked for, made at the control's size, turned and mirrored, in
// the screen's pixel format, in buffers that take turns.

#include "platform/camera/LivePicture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// An RGB888 picture as a JPEG frame.
std::string Encode(const QImage& img, int samp, int quality)
{
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, img.constBits(), img.width(), static_cast<int>(img.bytesPerLine()),
        img.height(), TJPF_RGB, &out, &size, samp, quality, 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
}

// A picture whose quarters are red, green (top), blue and white.
std::string QuartersFrame(QSize size)
{
    QImage img(size, QImage::Format_RGB888);
    img.fill(Qt::white);
    const int w = size.width(), h = size.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (y < h / 2 || x < w / 2)
                img.setPixelColor(x, y,
                    y < h / 2 ? (x < w / 2 ? QColor(Qt::red) : QColor(Qt::green))
                              : QColor(Qt::blue));
    return Encode(img, TJSAMP_420, 90);
}

const std::string& Quarters()
{
    static const std::string jpeg = QuartersFrame({640, 480});
    return jpeg;
}

QImage Make(kcam::LivePicture& live, const kcam::PictureLayout& layout,
    const std::string& jpeg = Quarters())
{
    return live.Make(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), layout);
}

// The colour of a quarter, as one letter: r, g, b, w (or ? when none).
char QuarterColour(const QImage& picture, bool right, bool bottom)
{
    const QColor c = picture.pixelColor(right ? picture.width() * 3 / 4 : picture.width() / 4,
        bottom ? picture.height() * 3 / 4 : picture.height() / 4);
    if (c.red() > 200 && c.green() > 200 && c.blue() > 200)
        return 'w';
    if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
        return 'r';
    if (c.green() > 200 && c.red() < 60 && c.blue() < 60)
        return 'g';
    if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
        return 'b';
    return '?';
}

// Top left, top right, bottom left, bottom right.
std::string Quarters(const QImage& picture)
{
    return {QuarterColour(picture, false, false), QuarterColour(picture, true, false),
        QuarterColour(picture, false, true), QuarterColour(picture, true, true)};
}

TEST(LivePicture, MadeAtTheShownSizeFromTheSmallestScaleThatReachesIt)
{
    struct Case {
        kcam::PictureLayout layout;
        QSize decoded;
        QSize shown;
        const char* quarters;
        QSize frame = {640, 480};
    } cases[] = {
        // A quarter of 640x480 is the cell itself: decoded straight into it.
        {{160, 120, 160, 120, 0, false}, {160, 120}, {160, 120}, "rgbw"},
        // A 16-up cell of 1280x800: half the picture, then its height fitted.
        {{320, 191, 320, 191, 0, false}, {320, 240}, {320, 191}, "rgbw"},
        // The picture's fit inside 410x300 is 400x300: 5/8, its width stretched.
        {{410, 300, 160, 120, 0, false}, {400, 300}, {160, 120}, "rgbw"},
        {{0, 0, 0, 0, 0, false}, {640, 480}, {640, 480}, "rgbw"},
        {{160, 120, 160, 120, 0, true}, {160, 120}, {160, 120}, "grwb"},
        // Turned a quarter the picture fits 120x160 as 120x90: a quarter of
        // it, 160x120 before turning.
        {{120, 160, 160, 120, 90, false}, {160, 120}, {160, 120}, "gwrb"},
        {{160, 120, 160, 120, 180, false}, {160, 120}, {160, 120}, "wbgr"},
        {{120, 160, 160, 120, 270, true}, {160, 120}, {160, 120}, "wgbr"},
        // Wide pictures in a 16-up cell: a quarter of 1280x720 fits 320x192
        // as 320x180 and is only stretched down; a quarter of 1920x1080 is
        // the smallest scale that reaches that fit.
        {{320, 192, 320, 192, 0, false}, {320, 180}, {320, 192}, "rgbw", {1280, 720}},
        {{320, 180, 320, 180, 0, false}, {320, 180}, {320, 180}, "rgbw", {1280, 720}},
        {{320, 192, 320, 192, 0, false}, {480, 270}, {320, 192}, "rgbw", {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.frame.width() << "x" << c.frame.height() << " in " << c.layout.decodeWidth << "x"
            << c.layout.decodeHeight << " rotation " << c.layout.rotation << " mirror "
            << c.layout.mirror);
        const std::string jpeg = QuartersFrame(c.frame);
        kcam::LivePicture live;
        // Twice: the second frame takes the other way when the first one
        // found the JPEG scale to be the shown size.
        for (int frame = 0; frame < 2; ++frame) {
            const QImage picture = Make(live, c.layout, jpeg);
            EXPECT_EQ(live.DecodedSize(), c.decoded);
            EXPECT_EQ(picture.size(), c.shown);
            EXPECT_EQ(picture.format(), QImage::Format_RGB32);
            EXPECT_EQ(Quarters(picture), c.quarters);
        }
    }
}

// While one picture is shown the next is made in the other buffer; a frame
// allocates nothing once both exist, whether it is decoded straight into the
// picture or stretched into it. (A turned picture is drawn through QPainter,
// which now and then gives the picture new pixels: about once in four
// thousand runs on a loaded machine.)
TEST(LivePicture, TwoBuffersTakeTurns)
{
    for (const kcam::PictureLayout layout : {kcam::PictureLayout {160, 120, 160, 120, 0, false},
             kcam::PictureLayout {320, 191, 320, 191, 0, false}}) {
        kcam::LivePicture live;
        std::set<const uchar*> buffers;
        QImage shown;
        for (int frame = 0; frame < 6; ++frame) {
            shown = Make(live, layout);  // as the control takes it, letting the last one go
            buffers.insert(shown.constBits());
        }
        EXPECT_EQ(buffers.size(), 2u) << layout.shownWidth << "x" << layout.shownHeight;
    }
}

// A frame of steep stripes across and down: a fit that takes the wrong row
// or column, or weighs two the wrong way round, is many levels off.
std::string Stripes(int samp)
{
    auto wave = [](int at) { return std::abs(at % 64 - 32) * 255 / 32; };
    QImage img(640, 480, QImage::Format_RGB888);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            img.setPixelColor(x, y, QColor(wave(x), wave(y), wave(x + y)));
    return Encode(img, samp, 95);
}

// `from` scaled to `size` by plain bilinear sampling of pixel centres.
QImage Bilinear(const QImage& from, QSize size)
{
    auto at = [](int i, int n, int of) {
        return std::clamp((i + 0.5) * of / n - 0.5, 0.0, of - 1.0);
    };
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const double fy = at(y, size.height(), from.height());
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, from.height() - 1);
        for (int x = 0; x < size.width(); ++x) {
            const double fx = at(x, size.width(), from.width());
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, from.width() - 1);
            auto mix = [&](auto channel) {
                const double top = channel(from.pixel(x0, y0)) * (1 - (fx - x0)) +
                    channel(from.pixel(x1, y0)) * (fx - x0);
                const double bottom = channel(from.pixel(x0, y1)) * (1 - (fx - x0)) +
                    channel(from.pixel(x1, y1)) * (fx - x0);
                return static_cast<int>(std::lround(top * (1 - (fy - y0)) + bottom * (fy - y0)));
            };
            out.setPixel(x, y,
                qRgb(mix([](QRgb c) { return qRed(c); }), mix([](QRgb c) { return qGreen(c); }),
                    mix([](QRgb c) { return qBlue(c); })));
        }
    }
    return out;
}

// A picture fitted to a size the JPEG scales do not give is the decoded
// picture scaled bilinearly (its weights rounded to quarters): to fewer rows, to
// fewer rows and columns, to more of both, to fewer columns alone, to more
// rows alone, from colour and from grey frames.
TEST(LivePicture, FittedPictureIsTheDecodedPictureScaledBilinearly)
{
    for (const int samp : {TJSAMP_420, TJSAMP_GRAY}) {
        const std::string jpeg = Stripes(samp);
        const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
        for (const QSize shown :
            {QSize(320, 191), QSize(150, 100), QSize(700, 500), QSize(300, 240), QSize(320, 250)}) {
            SCOPED_TRACE(testing::Message()
                << shown.width() << "x" << shown.height() << " sampling " << samp);
            kcam::LivePicture live;
            const kcam::PictureLayout layout {
                shown.width(), shown.height(), shown.width(), shown.height(), 0, false};
            const QImage picture = live.Make(data, jpeg.size(), layout);
            ASSERT_EQ(picture.size(), shown);
            kcam::JpegDecoder decoder;
            const QImage expected =
                Bilinear(decoder.Decode(data, jpeg.size(), shown.width(), shown.height()), shown);
            int worst = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QRgb a = picture.pixel(x, y), b = expected.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                        std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
                }
            // Quarters are off by up to an eighth of two neighbours' difference,
            // across and down: 8 levels at the quarter scale of these stripes.
            EXPECT_LE(worst, 8);
        }
    }
}

TEST(LivePicture, NoJpegMakesNoPictureAndTheNextFrameShows)
{
    kcam::LivePicture live;
    const kcam::PictureLayout layout {320, 191, 320, 191, 0, false};
    const std::string junk = "not a picture";
    EXPECT_TRUE(live.Make(reinterpret_cast<const unsigned char*>(junk.data()), junk.size(), layout)
                    .isNull());
    const std::string& jpeg = Quarters();
    // A cut frame may show in part.
    live.Make(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size() / 3, layout);
    EXPECT_EQ(Quarters(Make(live, layout)), "rgbw");
}

// libjpeg reads no header that claims more than 65500 pixels a side; such a
// frame must not leave the decoder refusing the sound frames after it.
TEST(LivePicture, FrameClaimingAnUnreadableSizeLeavesTheNextFrameShowing)
{
    kcam::LivePicture live;
    const kcam::PictureLayout layout {320, 240, 320, 240, 0, false};
    std::string claims = Quarters();
    const std::size_t sof = claims.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    claims.replace(sof + 5, 4, 4, '\xFF');
    EXPECT_TRUE(Make(live, layout, claims).isNull());
    EXPECT_EQ(Quarters(Make(live, layout)), "rgbw");
}

}  // namespace
