// The camera view with sixteen live cameras of the simulator, in the 16-up
// view at the cell size of a 1280x800 screen: the processor time of this
// process (the program's window, controls and receivers; camsim runs apart)
// against bare libjpeg-turbo decoding the same pictures at the same scale,
// measured in the same run, with flat and with detailed pictures.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/cameraview/frmCam.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/JpegDecoder.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/app/cameraview/ViewControls.h"
#include "tests/support/Camsim.h"
#include "tests/support/FakeCameraServer.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

constexpr int kCameras = 16;
constexpr int kFramesKept = 8;  // camsim's loop
const QSize kScreen(1280, 800);

// A simulator of sixteen cameras and the camera table that names them.
struct Rig {
    camtest::CamsimProcess sim;
    ViewControls controls;

    explicit Rig(const char* pictures) : sim(kCameras, {"--fps", "10", "--pictures", pictures})
    {
        ResetProgramState();
        ProgramFolder = BinDir();
        LanguageConfig = "english";
        const std::string stored = kcam::DigestHa1("Admin", "secret");
        for (int row = 0; row < kCameras; ++row) {
            const camtest::CamsimCamera& s = sim.Camera(row);
            AddCamera(row, s.Address());
            SetCamText(row, SysMACAddress, s.mac);
            SetCamText(row, LoginUser, "Admin");
            SetCamText(row, LoginPassword, stored);
        }
        frmCamServices services;
        services.makeCam = [this](QWidget* parent, int k) { return controls.Make(parent, k); };
        BindfrmCam(std::move(services));
    }

    bool AllShowing() const
    {
        for (int k = 0; k < kCameras; ++k) {
            if (controls.Control(k)->PicturesShown() == 0)
                return false;
        }
        return true;
    }
    int PicturesShown() const
    {
        int n = 0;
        for (int k = 0; k < kCameras; ++k)
            n += controls.Control(k)->PicturesShown();
        return n;
    }
};

// Runs the event loop, sleeping between events, for at most ms or until
// pred() holds.
template <class Pred>
void RunUntil(Pred pred, int ms)
{
    const QDeadlineTimer deadline(ms);
    QEventLoop loop;
    while (!pred() && !deadline.hasExpired()) {
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// The frames each camera sends, as they arrive.
std::vector<std::vector<std::string>> CollectFrames(Rig& rig)
{
    std::mutex mutex;
    std::vector<std::vector<std::string>> frames(kCameras);
    for (int k = 0; k < kCameras; ++k) {
        rig.controls.Control(k)->SetFrameSink(
            [&mutex, &frames, k](std::span<const std::uint8_t> jpeg, auto, bool) {
                std::lock_guard lock(mutex);
                auto& mine = frames[static_cast<std::size_t>(k)];
                if (mine.size() < kFramesKept)
                    mine.emplace_back(jpeg.begin(), jpeg.end());
            });
    }
    auto complete = [&] {
        std::lock_guard lock(mutex);
        for (const auto& mine : frames)
            if (mine.size() < kFramesKept)
                return false;
        return true;
    };
    RunUntil(complete, 10000);
    for (int k = 0; k < kCameras; ++k)
        rig.controls.Control(k)->SetFrameSink(nullptr);
    std::lock_guard lock(mutex);
    return frames;
}

double CpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor seconds bare tjDecompress2 spends on `pictures` of the frames,
// camera after camera, at the scale that reaches the cell, into one buffer,
// paced evenly over `seconds` as the frames arrived (a decoder woken for
// each frame finds its caches cold, as the program's receivers do).
double BareDecodeSeconds(const std::vector<std::vector<std::string>>& frames, int pictures,
    double seconds, QSize cell, QSize* decoded)
{
    tjhandle tj = tjInitDecompress();
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    const std::string& first = frames[0][0];
    tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(first.data()),
        static_cast<unsigned long>(first.size()), &width, &height, &subsamp, &colorspace);
    int w = 0, h = 0;
    kcam::JpegDecoder::ScaledSize(width, height, cell.width(), cell.height(), &w, &h);
    *decoded = QSize(w, h);
    std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 4);
    const auto period = std::chrono::duration<double>(seconds / std::max(1, pictures));
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = CpuSeconds(RUSAGE_THREAD);
    for (int n = 0; n < pictures; ++n) {
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(period * n));
        const auto& camera = frames[static_cast<std::size_t>(n % kCameras)];
        const std::string& jpeg = camera[static_cast<std::size_t>(n / kCameras) % camera.size()];
        tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.data()),
            static_cast<unsigned long>(jpeg.size()), out.data(), w, w * 4, h, TJPF_BGRX,
            TJFLAG_FASTDCT);
    }
    const double spent = CpuSeconds(RUSAGE_THREAD) - cpuStart;
    tjDestroy(tj);
    return spent;
}

// range(0): 0 flat pictures, 1 detailed ones.
void BM_SixteenUpViewAgainstBareDecode(benchmark::State& state)
{
    const bool detailed = state.range(0) != 0;
    auto rig = std::make_unique<Rig>(detailed ? "detailed" : "flat");
    frmCam& form = kui::Forms::Get<frmCam>();
    form.SetViewMode(3);
    form.Show();
    // The window covers the screen: a 1280x800 one here, whatever the display.
    form.setWindowState(Qt::WindowNoState);
    form.setGeometry(QRect(QPoint(), kScreen));
    RunUntil([&] { return rig->AllShowing(); }, 60000);
    const auto frames = CollectFrames(*rig);
    const QSize cell = rig->controls.Control(0)->size();

    double cpu = 0;
    double wall = 0;
    int pictures = 0;
    for (auto _ : state) {
        const int before = rig->PicturesShown();
        const double cpuStart = CpuSeconds(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        // A real event loop that sleeps between events: a polling loop would
        // measure its own spinning.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpu += CpuSeconds(RUSAGE_SELF) - cpuStart;
        wall += elapsed.count();
        pictures += rig->PicturesShown() - before;
        state.SetIterationTime(elapsed.count());
    }
    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QSize decoded;
    const double bare = BareDecodeSeconds(frames, pictures, wall, cell, &decoded);
    std::size_t bytes = 0;
    for (const auto& camera : frames)
        for (const auto& jpeg : camera)
            bytes += jpeg.size();
    state.SetLabel(std::string(detailed ? "detailed" : "flat") + " pictures, cell " +
        std::to_string(cell.width()) + "x" + std::to_string(cell.height()) + ", decoded " +
        std::to_string(decoded.width()) + "x" + std::to_string(decoded.height()));
    // Processor time per second of viewing (1.0 = one core), both sides.
    state.counters["view_cores"] = wall > 0 ? cpu / wall : 0;
    state.counters["decode_cores"] = wall > 0 ? bare / wall : 0;
    state.counters["pictures_per_s"] = wall > 0 ? pictures / wall : 0;
    state.counters["frame_kB"] = static_cast<double>(bytes) / 1024.0 / (kCameras * kFramesKept);
    state.counters["ratio"] = bare > 0 ? cpu / bare : 0;
}
BENCHMARK(BM_SixteenUpViewAgainstBareDecode)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
