// The live picture a control shows: decoded at the JPEG scale that reaches
// the size asked for, made at the control's size, turned and mirrored, in
// the screen's pixel format, in buffers that take turns.

#include "platform/camera/LivePicture.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <set>
#include <string>

namespace {

// A 640x480 picture whose quarters are red, green (top), blue and white.
const std::string& Quarters()
{
    static const std::string jpeg = [] {
        QImage img(640, 480, QImage::Format_RGB888);
        img.fill(Qt::white);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (y < 240 || x < 320)
                    img.setPixelColor(x, y,
                        y < 240 ? (x < 320 ? QColor(Qt::red) : QColor(Qt::green))
                                : QColor(Qt::blue));
        tjhandle tj = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(tj, img.constBits(), 640, static_cast<int>(img.bytesPerLine()), 480, TJPF_RGB,
            &out, &size, TJSAMP_420, 90, 0);
        std::string bytes(reinterpret_cast<const char*>(out), size);
        tjFree(out);
        tjDestroy(tj);
        return bytes;
    }();
    return jpeg;
}

QImage Make(kcam::LivePicture& live, const kcam::PictureLayout& layout)
{
    const std::string& jpeg = Quarters();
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
    } cases[] = {
        // A quarter of 640x480 is the cell itself: decoded straight into it.
        {{160, 120, 160, 120, 0, false}, {160, 120}, {160, 120}, "rgbw"},
        // A 16-up cell of 1280x800: half the picture, then its height fitted.
        {{320, 191, 320, 191, 0, false}, {320, 240}, {320, 191}, "rgbw"},
        // 5/8 is 400 wide: too small for 410.
        {{410, 300, 160, 120, 0, false}, {480, 360}, {160, 120}, "rgbw"},
        {{0, 0, 0, 0, 0, false}, {640, 480}, {640, 480}, "rgbw"},
        {{160, 120, 160, 120, 0, true}, {160, 120}, {160, 120}, "grwb"},
        // A quarter turn needs 160 rows for the 160x120 cell: 3/8 of 480.
        {{120, 160, 160, 120, 90, false}, {240, 180}, {160, 120}, "gwrb"},
        {{160, 120, 160, 120, 180, false}, {160, 120}, {160, 120}, "wbgr"},
        {{120, 160, 160, 120, 270, true}, {240, 180}, {160, 120}, "wgbr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.layout.decodeWidth << "x" << c.layout.decodeHeight << " rotation "
            << c.layout.rotation << " mirror " << c.layout.mirror);
        kcam::LivePicture live;
        // Twice: the second frame takes the other way when the first one
        // found the JPEG scale to be the shown size.
        for (int frame = 0; frame < 2; ++frame) {
            const QImage picture = Make(live, c.layout);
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

}  // namespace
