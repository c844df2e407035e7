#pragma once
// Makes the picture a camera control shows from a live JPEG frame, on the
// receiver's thread: decoded at the JPEG scale that reaches the size asked
// for and, only where that does not give the control's own size or the
// picture is turned or mirrored, drawn once more at that size. Two pictures
// take turns (one shown while the next is made) and keep their pixels, so
// that the user-interface thread only copies a finished picture to the screen.

#include "platform/camera/JpegDecoder.h"

#include <QImage>

#include <array>
#include <cstddef>
#include <vector>

namespace kcam {

struct PictureLayout {
    // The size the frame is decoded for, before turning; <= 0: full size.
    int decodeWidth = 0, decodeHeight = 0;
    // The size of the shown picture; <= 0: as decoded.
    int shownWidth = 0, shownHeight = 0;
    int rotation = 0;  // degrees, counter-clockwise
    bool mirror = false;
    bool operator==(const PictureLayout&) const = default;
};

class LivePicture {
public:
    // The picture to show for a frame; a null image when the frame is no JPEG.
    QImage Make(const unsigned char* data, std::size_t size, const PictureLayout& layout);
    // The size the last frame was decoded at.
    QSize DecodedSize() const { return decodedSize_; }

private:
    // decoded_ stretched over shown, filtered.
    void Stretch(QImage& shown);

    JpegDecoder decoder_;
    QImage decoded_;
    std::array<QImage, 2> shown_;
    std::size_t turn_ = 0;
    QSize decodedSize_;
    // The stretch's sample tables (for source and shown sizes) and its row
    // mixed down, kept between frames.
    std::array<int, 4> tablesFor_ {};
    std::vector<int> columns_, rows_;
    std::vector<unsigned> columnWeights_, rowWeights_;
    std::vector<uchar> down_;
};

}  // namespace kcam
