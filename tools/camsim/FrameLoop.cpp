#include "tools/camsim/FrameLoop.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <turbojpeg.h>

#include <algorithm>
#include <stdexcept>

namespace camsim {

namespace {

std::string EncodeJpeg(const QImage& rgb)
{
    tjhandle tj = tjInitCompress();
    if (!tj)
        throw std::runtime_error("turbojpeg: no compressor");
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, rgb.constBits(), rgb.width(), static_cast<int>(rgb.bytesPerLine()),
        rgb.height(), TJPF_RGB, &out, &size, TJSAMP_420, 75, TJFLAG_FASTDCT);
    std::string jpeg;
    if (rc == 0)
        jpeg.assign(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(tj);
    if (rc != 0)
        throw std::runtime_error("turbojpeg: encoding failed");
    return jpeg;
}

}  // namespace

std::string EncodeTestFrame(
    int cameraNumber, int width, int height, int phase, bool motion, int brightness)
{
    QImage img(width, height, QImage::Format_RGB888);
    img.fill(QColor(40, 60, 90));
    QPainter p(&img);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(height / 6);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("CAM %1").arg(cameraNumber));
    const int barWidth = width / 40;
    p.fillRect((phase * width / 16) % width, height - height / 20, barWidth, height / 40,
        QColor(250, 200, 40));
    if (motion) {
        const int block = height / 2;
        p.fillRect((phase * width / 8) % width, height / 4, block, block, QColor(240, 240, 240));
    }
    p.end();
    if (brightness != 64) {
        // Each channel scaled: 1 nearly black, 128 twice as bright.
        const int scale = std::clamp(brightness, 1, 128);
        for (int y = 0; y < img.height(); ++y) {
            uchar* line = img.scanLine(y);
            for (int x = 0; x < img.width() * 3; ++x)
                line[x] = static_cast<uchar>(std::min(255, line[x] * scale / 64));
        }
    }
    return EncodeJpeg(img);
}

FrameLoop RenderFrameLoop(int cameraNumber, int width, int height, int frames, int brightness)
{
    FrameLoop loop;
    for (int i = 0; i < frames; ++i) {
        loop.still.push_back(EncodeTestFrame(cameraNumber, width, height, i, false, brightness));
        loop.motion.push_back(EncodeTestFrame(cameraNumber, width, height, i, true, brightness));
    }
    return loop;
}

}  // namespace camsim
