// The camera view with sixteen live cameras of the simulator, in the 16-up
// view at the cell size of a 1280x800 screen: the processor time of this
// process (the program's window, controls and receivers; camsim runs apart)
// against bare libjpeg-turbo decoding the same pictures at the same scale,
// measured at the same time, with flat and with detailed pictures. The bare
// decode runs twice: on one thread taking the cameras in turn, and on a
// thread for each camera as the program receives them.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <sys/resource.h>

#include <array>
#include <atomic>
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
constexpr int kFramesPerSecond = 10;
const QSize kScreen(1280, 800);

// A simulator of sixteen cameras and the camera table that names them.
struct Rig {
    camtest::CamsimProcess sim;
    ViewControls controls;

    explicit Rig(const char* pictures)
        : sim(kCameras, {"--fps", QString::number(kFramesPerSecond), "--pictures", pictures})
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

// Bare tjDecompress2 of the cameras' frames, at the scale that reaches the
// cell, each camera at the rate it sends, paced evenly with the cameras
// spread over the period, on `decoders` threads of its own (1: one thread
// takes the cameras in turn; kCameras: a thread and a decoder for each
// camera, as the program's receivers have). A decoder woken for each frame
// finds its caches cold; one that takes all cameras in turn finds them
// warmer than sixteen do. It runs while the view runs, so that both sides
// meet the same load of the machine.
class BareDecode {
public:
    BareDecode(const std::vector<std::vector<std::string>>& frames, QSize cell, int decoders)
        : frames_(frames), decoders_(decoders), spent_(static_cast<std::size_t>(decoders))
    {
        tjhandle tj = tjInitDecompress();
        int width = 0, height = 0, subsamp = 0, colorspace = 0;
        const std::string& first = frames[0][0];
        tjDecompressHeader3(tj, reinterpret_cast<const unsigned char*>(first.data()),
            static_cast<unsigned long>(first.size()), &width, &height, &subsamp, &colorspace);
        tjDestroy(tj);
        int w = 0, h = 0;
        kcam::JpegDecoder::ScaledSize(width, height, cell.width(), cell.height(), &w, &h);
        decoded_ = QSize(w, h);
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < decoders; ++t)
            threads_.emplace_back([this, t, start] { Run(t, start); });
    }
    ~BareDecode()
    {
        stop_ = true;
        for (auto& thread : threads_)
            thread.join();
    }
    QSize Decoded() const { return decoded_; }
    // Processor seconds spent and pictures decoded so far, all threads.
    std::pair<double, int> Spent() const
    {
        std::lock_guard lock(mutex_);
        std::pair<double, int> sum {};
        for (const auto& [cpu, pictures] : spent_) {
            sum.first += cpu;
            sum.second += pictures;
        }
        return sum;
    }

private:
    // Thread t takes cameras t, t + decoders, ... in turn.
    void Run(int t, std::chrono::steady_clock::time_point start)
    {
        const int w = decoded_.width(), h = decoded_.height();
        std::vector<unsigned char> out(static_cast<std::size_t>(w) * h * 4);
        const tjhandle tj = tjInitDecompress();
        const int cameras = kCameras / decoders_;
        const std::chrono::duration<double> period(1.0 / kFramesPerSecond);
        const auto first = period * t / kCameras;
        const auto step = period / cameras;
        const double cpuStart = CpuSeconds(RUSAGE_THREAD);
        for (int n = 0; !stop_; ++n) {
            std::this_thread::sleep_until(start +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(first + step * n));
            const auto& camera = frames_[static_cast<std::size_t>(t + decoders_ * (n % cameras))];
            const std::string& jpeg = camera[static_cast<std::size_t>(n / cameras) % camera.size()];
            tjDecompress2(tj, reinterpret_cast<const unsigned char*>(jpeg.data()),
                static_cast<unsigned long>(jpeg.size()), out.data(), w, w * 4, h, TJPF_BGRX,
                TJFLAG_FASTDCT);
            std::lock_guard lock(mutex_);
            spent_[static_cast<std::size_t>(t)] = {CpuSeconds(RUSAGE_THREAD) - cpuStart, n + 1};
        }
        tjDestroy(tj);
    }

    const std::vector<std::vector<std::string>>& frames_;
    const int decoders_;
    QSize decoded_;
    std::atomic<bool> stop_ {false};
    mutable std::mutex mutex_;
    std::vector<std::pair<double, int>> spent_;  // by thread
    std::vector<std::thread> threads_;
};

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

    // Both baselines decode at the same time as the view.
    struct Baseline {
        BareDecode decode;
        double cpu = 0;
        int pictures = 0;
        std::pair<double, int> before {};
    };
    std::array<Baseline, 2> baselines {{{{frames, cell, 1}}, {{frames, cell, kCameras}}}};
    double cpu = 0;
    double wall = 0;
    int pictures = 0;
    for (auto _ : state) {
        const int before = rig->PicturesShown();
        for (auto& b : baselines)
            b.before = b.decode.Spent();
        const double cpuStart = CpuSeconds(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        // A real event loop that sleeps between events: a polling loop would
        // measure its own spinning.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The process less the bare decoders' threads.
        cpu += CpuSeconds(RUSAGE_SELF) - cpuStart;
        for (auto& b : baselines) {
            const auto [bareCpu, barePictures] = b.decode.Spent();
            cpu -= bareCpu - b.before.first;
            b.cpu += bareCpu - b.before.first;
            b.pictures += barePictures - b.before.second;
        }
        wall += elapsed.count();
        pictures += rig->PicturesShown() - before;
        state.SetIterationTime(elapsed.count());
    }
    const QSize decoded = baselines[0].decode.Decoded();
    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The bare decode of as many pictures as the view showed.
    std::array<double, 2> bareForView {};
    for (std::size_t i = 0; i < baselines.size(); ++i) {
        const Baseline& b = baselines[i];
        bareForView[i] = b.pictures > 0 ? b.cpu * pictures / b.pictures : 0;
    }
    std::size_t bytes = 0;
    for (const auto& camera : frames)
        for (const auto& jpeg : camera)
            bytes += jpeg.size();
    state.SetLabel(std::string(detailed ? "detailed" : "flat") + " pictures, cell " +
        std::to_string(cell.width()) + "x" + std::to_string(cell.height()) + ", decoded " +
        std::to_string(decoded.width()) + "x" + std::to_string(decoded.height()));
    // Processor time per second of viewing (1.0 = one core), all sides;
    // `ratio` against one decoder taking all cameras in turn, and
    // `ratio_per_camera` against a decoder for each camera.
    const auto per = [wall](double seconds) { return wall > 0 ? seconds / wall : 0; };
    const auto ratio = [cpu](double bare) { return bare > 0 ? cpu / bare : 0; };
    state.counters["view_cores"] = per(cpu);
    state.counters["decode_cores"] = per(bareForView[0]);
    state.counters["decode_per_camera_cores"] = per(bareForView[1]);
    state.counters["pictures_per_s"] = per(pictures);
    state.counters["frame_kB"] = static_cast<double>(bytes) / 1024.0 / (kCameras * kFramesKept);
    state.counters["ratio"] = ratio(bareForView[0]);
    state.counters["ratio_per_camera"] = ratio(bareForView[1]);
}
BENCHMARK(BM_SixteenUpViewAgainstBareDecode)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
