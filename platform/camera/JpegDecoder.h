#pragma once
// Decodes a JPEG frame at the smallest scale libjpeg-turbo offers that is not
// below the size the picture is shown at: a 640x480 frame shown in a 160x120
// cell is decoded at 1/4, which costs a fraction of a full decode.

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

    // The size Decode would produce for a picture of width x height.
    static void ScaledSize(
        int width, int height, int targetWidth, int targetHeight, int* outWidth, int* outHeight);

private:
    void* handle_;
};

}  // namespace kcam
