#pragma once
// Decodes a JPEG frame at the smallest scale libjpeg-turbo offers that is not
// below the picture's fit inside the size it is shown at (the picture kept
// in shape, one side filling the box): a 640x480 frame shown in a 160x120
// cell is decoded at 1/4, and so is a 1280x720 one in a 320x192 cell
// (320x180), which costs a fraction of a full decode.
//
// Pictures come as QImage::Format_RGB32, the format the window system's
// backing store holds, so that painting them is a plain copy.

#include <QImage>

#include <cstddef>

namespace kcam {

class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // targetWidth/Height <= 0: full size. A null image when the data is no JPEG.
    QImage Decode(const unsigned char* data, std::size_t size, int targetWidth, int targetHeight);
    // The same into `into`, whose pixels are reused when its size fits and
    // nobody else holds them; false when the data is no JPEG (a broken one
    // may leave part of a picture in `into`).
    bool DecodeInto(const unsigned char* data, std::size_t size, int targetWidth, int targetHeight,
        QImage& into);

    // The size Decode would produce for a picture of width x height shown
    // in targetWidth x targetHeight.
    static void ScaledSize(
        int width, int height, int targetWidth, int targetHeight, int* outWidth, int* outHeight);

private:
    void Renew();

    void* handle_;
};

}  // namespace kcam
