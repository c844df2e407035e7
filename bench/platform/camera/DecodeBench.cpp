// What one frame costs to decode at full size and at the reduced scales a
// smaller view asks for, and to make the picture a control shows at its
// cell's size (a second pass where the JPEG scale does not give it), each
// beside bare tjDecompress2 of the same frame at the same size, timed in the
// same iterations in this thread's processor time (`ratio` = ours / bare).

#include "platform/camera/JpegDecoder.h"
#include "platform/camera/LivePicture.h"
#include "tools/camsim/FrameLoop.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

void App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// A frame of camsim at one of the sizes the benchmarks use.
const std::string& Frame(bool detailed, int width = 640, int height = 480)
{
    App();
    static std::map<std::tuple<bool, int, int>, std::string> frames;
    std::string& frame = frames[{detailed, width, height}];
    if (frame.empty())
        frame = camsim::EncodeTestFrame(1, width, height, 3, true, 64,
            detailed ? camsim::Pictures::Detailed : camsim::Pictures::Flat);
    return frame;
}

// Bare tjDecompress2 of a frame at a size, into a buffer of its own: the
// baseline.
class BareDecoder {
public:
    BareDecoder() : tj_(tjInitDecompress()) { }
    ~BareDecoder() { tjDestroy(tj_); }
    BareDecoder(const BareDecoder&) = delete;
    BareDecoder& operator=(const BareDecoder&) = delete;
    void Decode(const std::string& jpeg, QSize size)
    {
        out_.resize(static_cast<std::size_t>(size.width()) * size.height() * 4);
        tjDecompress2(tj_, reinterpret_cast<const unsigned char*>(jpeg.data()),
            static_cast<unsigned long>(jpeg.size()), out_.data(), size.width(), size.width() * 4,
            size.height(), TJPF_BGRX, TJFLAG_FASTDCT);
        benchmark::DoNotOptimize(out_.data());
    }

private:
    tjhandle tj_;
    std::vector<unsigned char> out_;
};

// This thread's processor time in microseconds: on a machine busy with
// other work the wall time of a decode says more about the others.
double CpuUs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void Report(benchmark::State& state, double oursUs, double bareUs)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursUs / n;
    state.counters["bare_us"] = bareUs / n;
    state.counters["ratio"] = oursUs / std::max(bareUs, 1e-9);
}

// The decoder at full size and at the scales smaller cells ask for, beside
// bare tjDecompress2 at the same size.
void BM_Decode640x480(benchmark::State& state)
{
    const std::string& jpeg = Frame(state.range(1) != 0);
    kcam::JpegDecoder decoder;
    BareDecoder bare;
    const int w = static_cast<int>(state.range(0));
    const int h = w * 3 / 4;
    QImage img;
    double oursUs = 0, bareUs = 0;
    for (auto _ : state) {
        const double t0 = CpuUs();
        decoder.DecodeInto(
            reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), w, h, img);
        benchmark::DoNotOptimize(img.constBits());
        const double t1 = CpuUs();
        bare.Decode(jpeg, img.size());
        const double t2 = CpuUs();
        oursUs += t1 - t0;
        bareUs += t2 - t1;
    }
    state.SetLabel(std::string(state.range(1) ? "detailed, " : "flat, ") +
        (w == 0 ? "full" : "shown " + std::to_string(w) + "x" + std::to_string(h)));
    Report(state, oursUs, bareUs);
}
BENCHMARK(BM_Decode640x480)->ArgsProduct({{0, 320, 160, 80}, {0, 1}});

// The picture a control shows in a cell of the 16-up view on a 1280x800
// screen (320x192), and in one that the JPEG scale fills exactly (320x240
// for 640x480, 320x180 for 1280x720), beside bare tjDecompress2 at the
// scale the decoder picks: what fitting the decoded picture to the cell
// costs beside decoding it. range(0): detailed; range(1): frame width
// (its height 3/4 or 9/16 of it); range(2): the cell's height.
void BM_LivePicture(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(1));
    const int height = width == 640 ? 480 : width * 9 / 16;
    const std::string& jpeg = Frame(state.range(0) != 0, width, height);
    kcam::LivePicture live;
    BareDecoder bare;
    const int rows = static_cast<int>(state.range(2));
    const kcam::PictureLayout layout {320, rows, 320, rows, 0, false};
    QSize decoded;
    kcam::JpegDecoder::ScaledSize(width, height, 320, rows, &decoded.rwidth(), &decoded.rheight());
    QImage shown;
    double oursUs = 0, bareUs = 0;
    for (auto _ : state) {
        const double t0 = CpuUs();
        shown = live.Make(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), layout);
        benchmark::DoNotOptimize(shown.constBits());
        const double t1 = CpuUs();
        bare.Decode(jpeg, decoded);
        const double t2 = CpuUs();
        oursUs += t1 - t0;
        bareUs += t2 - t1;
    }
    state.SetLabel(std::string(state.range(0) ? "detailed " : "flat ") + std::to_string(width) +
        "x" + std::to_string(height) + ", decoded " + std::to_string(decoded.width()) + "x" +
        std::to_string(decoded.height()) + ", shown 320x" + std::to_string(rows));
    Report(state, oursUs, bareUs);
}
BENCHMARK(BM_LivePicture)
    ->ArgsProduct({{0, 1}, {640}, {240, 192}})
    ->ArgsProduct({{0, 1}, {1280}, {180, 192}})
    ->ArgsProduct({{0, 1}, {1920}, {192}});

}  // namespace

BENCHMARK_MAIN();
