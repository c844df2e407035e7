#include "tools/camsim/FrameLoop.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace camsim {

namespace {

constexpr int kPanFrames = 8;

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

// A lattice value in 0..255 that looks random and is the same every run.
int Lattice(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
        static_cast<std::uint32_t>(y) * 668265263u + static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<int>((h ^ (h >> 16)) & 0xff);
}

// Smooth noise: the lattice of cells of the given size, interpolated.
int ValueNoise(int x, int y, int cell, int seed)
{
    const int cx = x / cell, cy = y / cell;
    const int fx = x % cell, fy = y % cell;
    const int top = Lattice(cx, cy, seed) * (cell - fx) + Lattice(cx + 1, cy, seed) * fx;
    const int bottom = Lattice(cx, cy + 1, seed) * (cell - fx) + Lattice(cx + 1, cy + 1, seed) * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// A scene twice as wide as the picture: ground, foliage and stones from
// noise of several sizes, with a little grain. Rendered once per size and
// shared by every camera of the process.
const QImage& Scene(int width, int height)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, QImage> scenes;
    std::lock_guard lock(mutex);
    QImage& scene = scenes[{width, height}];
    if (!scene.isNull())
        return scene;
    scene = QImage(2 * width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar* line = scene.scanLine(y);
        for (int x = 0; x < scene.width(); ++x) {
            const int coarse = ValueNoise(x, y, 64, 1);
            const int middle = ValueNoise(x, y, 16, 2);
            const int fine = ValueNoise(x, y, 4, 3);
            const int grain = Lattice(x, y, 4) / 11 - 11;
            const int v = (coarse * 4 + middle * 3 + fine * 2) / 9 + grain;
            const int leaf = ValueNoise(x, y, 32, 5);
            line[3 * x] = static_cast<uchar>(std::clamp(v * 3 / 4 + (255 - leaf) / 8, 0, 255));
            line[3 * x + 1] = static_cast<uchar>(std::clamp(v * 3 / 4 + leaf / 6, 0, 255));
            line[3 * x + 2] = static_cast<uchar>(std::clamp(v / 2 + middle / 8, 0, 255));
        }
    }
    return scene;
}

}  // namespace

std::string EncodeTestFrame(int cameraNumber, int width, int height, int phase, bool motion,
    int brightness, Pictures pictures)
{
    QImage img(width, height, QImage::Format_RGB888);
    if (pictures == Pictures::Detailed) {
        // Each camera looks at its own part of the scene and pans across it
        // and back over eight frames, in steps small enough, and without a
        // jump where the loop starts again, to be no motion to a detector.
        const QImage& scene = Scene(width, height);
        const int step = phase % kPanFrames;
        const int pan = step <= kPanFrames / 2 ? step : kPanFrames - step;
        const int from = (cameraNumber * 97 + pan * std::max(1, width / 160)) % width;
        for (int y = 0; y < height; ++y)
            std::copy_n(scene.constScanLine(y) + 3 * from, 3 * width, img.scanLine(y));
    } else {
        img.fill(QColor(40, 60, 90));
    }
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

FrameLoop RenderFrameLoop(
    int cameraNumber, int width, int height, int frames, int brightness, Pictures pictures)
{
    FrameLoop loop;
    for (int i = 0; i < frames; ++i) {
        loop.still.push_back(
            EncodeTestFrame(cameraNumber, width, height, i, false, brightness, pictures));
        loop.motion.push_back(
            EncodeTestFrame(cameraNumber, width, height, i, true, brightness, pictures));
    }
    return loop;
}

}  // namespace camsim
