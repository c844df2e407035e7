// What one 640x480 frame costs to decode at full size and at the reduced
// scales a smaller view asks for.

#include "platform/camera/JpegDecoder.h"
#include "tools/camsim/FrameLoop.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string& Frame()
{
    static const std::string jpeg = [] {
        static int argc = 1;
        static char name[] = "bench";
        static char* argv[] = {name, nullptr};
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QGuiApplication app(argc, argv);
        return camsim::EncodeTestFrame(1, 640, 480, 3, true);
    }();
    return jpeg;
}

void BM_Decode640x480(benchmark::State& state)
{
    const std::string& jpeg = Frame();
    kcam::JpegDecoder decoder;
    const int w = static_cast<int>(state.range(0));
    const int h = w * 3 / 4;
    for (auto _ : state) {
        QImage img =
            decoder.Decode(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), w, h);
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetLabel(w == 0 ? "full" : "shown " + std::to_string(w) + "x" + std::to_string(h));
}
BENCHMARK(BM_Decode640x480)->Arg(0)->Arg(320)->Arg(160)->Arg(80);

}  // namespace

BENCHMARK_MAIN();
