/*
 * Renders a timestamp as text and paints it into a decoded picture with a built-in 5x7 bitmap
 * font. DateStampText makes the string, and DrawDateStamp walks a grid of font cells, asks Ink
 * whether each cell belongs to a character and enlarges it into a square of pixels. Nothing is
 * kept between calls, and clipping happens in SetPixel, so the drawing loops may run past the
 * picture's edges.
 */
#include "platform/camera/recording/DateStamp.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace kestrum::recording {
namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// 5x7 cells, one row a byte, bit 4 the leftmost column.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// Null means the character has no shape; Ink turns that into an empty cell, so a space still takes
// up its full width.
const Glyph* GlyphOf(char c)
{
    static const Glyph digits[10] = {
        {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
        {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
        {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
        {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
        {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
        {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
        {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
        {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
        {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
        {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    };
    static const Glyph slash = {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10};
    static const Glyph colon = {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00};
    if (c >= '0' && c <= '9')
        return &digits[c - '0'];
    if (c == '/')
        return &slash;
    if (c == ':')
        return &colon;
    return nullptr;
}

void SetPixel(Picture& picture, int x, int y, std::uint8_t value)
{
    // Tested while the coordinates are still signed: a negative one converted to size_t would
    // index far outside pixels. Text wider than the picture is simply cut off here.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return;
    std::uint8_t* p =
        &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * picture.channels];
    std::fill(p, p + picture.channels, value);
}

bool Ink(const std::string& text, int gx, int gy)
{
    // gx, gy in glyph cells, one blank column between characters
    if (gy < 0 || gy >= kGlyphHeight || gx < 0)
        return false;
    // Each character takes six columns, five of shape and one gap. For gx 13, index is 2 and
    // column is 1: the second column of the third character, read with a shift of 5 - 1 - 1 = 3.
    const auto index = static_cast<std::size_t>(gx / (kGlyphWidth + 1));
    const int column = gx % (kGlyphWidth + 1);
    if (index >= text.size() || column >= kGlyphWidth)
        return false;
    const Glyph* glyph = GlyphOf(text[index]);
    return glyph && ((*glyph)[static_cast<std::size_t>(gy)] >> (kGlyphWidth - 1 - column) & 1);
}

}  // namespace

std::string DateStampText(std::time_t when)
{
    std::tm local {};
    // The reentrant form fills a local struct, so threads stamping at the same time do not share a
    // result buffer.
    localtime_r(&when, &local);
    char buffer[80];
    // The hour is not padded, unlike the other fields: 7:04:09, not 07:04:09.
    if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0)
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d", local.tm_year + 1900,
            local.tm_mon + 1, local.tm_mday);
    else
        std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %d:%02d:%02d", local.tm_year + 1900,
            local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

void DrawDateStamp(Picture& picture, const std::string& text, DateStampMode mode)
{
    if (mode == DateStampMode::None || text.empty() || picture.pixels.empty())
        return;
    // Text grows with the picture. At height 480 the scale is 2, the margin 8 and top 480 - 8 - 14
    // = 458; pictures below 480 lines use scale 1.
    const int scale = std::max(1, picture.height / 240);
    const int margin = 4 * scale;
    const int cellsWide = static_cast<int>(text.size()) * (kGlyphWidth + 1) - 1;
    const int left = margin;
    const int top = picture.height - margin - kGlyphHeight * scale;

    // The box reaches one cell beyond the text on all sides and must be painted first, because the
    // white cells go over it.
    if (mode == DateStampMode::Opaque) {
        for (int y = top - scale; y < top + (kGlyphHeight + 1) * scale; ++y)
            for (int x = left - scale; x < left + (cellsWide + 1) * scale; ++x)
                SetPixel(picture, x, y, 0);
    }
    // Starts one cell before the text and ends one after it, so that the outline can lie outside
    // the characters' own cells.
    for (int gy = -1; gy <= kGlyphHeight; ++gy) {
        for (int gx = -1; gx <= cellsWide; ++gx) {
            std::uint8_t value = 0;
            if (Ink(text, gx, gy)) {
                value = 255;
            } else if (mode == DateStampMode::Transparent) {
                // An outline keeps the white text readable on a light picture.
                bool edge = false;
                for (int dy = -1; dy <= 1 && !edge; ++dy)
                    for (int dx = -1; dx <= 1 && !edge; ++dx)
                        edge = Ink(text, gx + dx, gy + dy);
                if (!edge)
                    continue;
            } else {
                continue;
            }
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx)
                    SetPixel(picture, left + gx * scale + sx, top + gy * scale + sy, value);
        }
    }
}

}  // namespace kestrum::recording
