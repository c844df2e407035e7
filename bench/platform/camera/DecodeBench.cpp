// What one 640x480 frame costs to decode at full size and at the reduced
// scales a smaller view asks for, and to make the picture a control shows
// at its cell's size (a second pass where the JPEG scale does not give it).

#include "platform/camera/JpegDecoder.h"
#include "platform/camera/LivePicture.h"
#include "tools/camsim/FrameLoop.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& Frame(bool detailed)
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    static const std::string flat = camsim::EncodeTestFrame(1, 640, 480, 3, true);
    static const std::string rich =
        camsim::EncodeTestFrame(1, 640, 480, 3, true, 64, camsim::Pictures::Detailed);
    return detailed ? rich : flat;
}

void BM_Decode640x480(benchmark::State& state)
{
    const std::string& jpeg = Frame(state.range(1) != 0);
    kcam::JpegDecoder decoder;
    const int w = static_cast<int>(state.range(0));
    const int h = w * 3 / 4;
    QImage img;
    for (auto _ : state) {
        decoder.DecodeInto(
            reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), w, h, img);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(std::string(state.range(1) ? "detailed, " : "flat, ") +
        (w == 0 ? "full" : "shown " + std::to_string(w) + "x" + std::to_string(h)));
}
BENCHMARK(BM_Decode640x480)->ArgsProduct({{0, 320, 160, 80}, {0, 1}});

// A cell of the 16-up view on a 1280x800 screen, decoded at 1/2 and fitted
// to its 192 rows, beside a cell that 1/2 fills exactly.
void BM_LivePicture(benchmark::State& state)
{
    const std::string& jpeg = Frame(state.range(0) != 0);
    kcam::LivePicture live;
    const int rows = static_cast<int>(state.range(1));
    const kcam::PictureLayout layout {320, rows, 320, rows, 0, false};
    QImage shown;
    for (auto _ : state) {
        shown = live.Make(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), layout);
        benchmark::DoNotOptimize(shown.constBits());
    }
    state.SetLabel(
        std::string(state.range(0) ? "detailed" : "flat") + ", shown 320x" + std::to_string(rows));
}
BENCHMARK(BM_LivePicture)->ArgsProduct({{0, 1}, {240, 192}});

}  // namespace

BENCHMARK_MAIN();
