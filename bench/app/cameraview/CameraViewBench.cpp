// The camera view with sixteen live cameras of the simulator, in the 16-up
// view at the cell size of a 1280x800 screen: the processor time of this
// process (the program's window, controls and receivers; camsim runs apart)
// against bare libjpeg-turbo decoding the same pictures at the same scale,
// measured at the same time, with flat and with detailed pictures.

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

// Bare tjDecompress2 of the cameras' frames, camera after camera, at the
// scale that reaches the cell, into one buffer, on a thread of its own,
// paced evenly at the rate the cameras send (a decoder woken for each frame
// finds its caches cold, as the program's receivers do). It runs while the
// view runs, so that both sides meet the same load of the machine.
class BareDecode {
public:
    BareDecode(const std::vector<std::vector<std::string>>& frames, QSize cell, double perSecond)
        : frames_(frames), period_(1.0 / perSecond)
    {
        tj_ = tjInitDecompress();
        int width = 0, height = 0, subsamp = 0, colorspace = 0;
        const std::string& first = frames[0][0];
        tjDecompressHeader3(tj_, reinterpret_cast<const unsigned char*>(first.data()),
            static_cast<unsigned long>(first.size()), &width, &height, &subsamp, &colorspace);
        int w = 0, h = 0;
        kcam::JpegDecoder::ScaledSize(width, height, cell.width(), cell.height(), &w, &h);
        decoded_ = QSize(w, h);
        out_.resize(static_cast<std::size_t>(w) * h * 4);
        thread_ = std::thread([this] { Run(); });
    }
    ~BareDecode()
    {
        stop_ = true;
        thread_.join();
        tjDestroy(tj_);
    }
    QSize Decoded() const { return decoded_; }
    // Processor seconds spent and pictures decoded so far.
    std::pair<double, int> Spent() const
    {
        std::lock_guard lock(mutex_);
        return {cpu_, pictures_};
    }

private:
    void Run()
    {
        const int w = decoded_.width(), h = decoded_.height();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds(RUSAGE_THREAD);
        for (int n = 0; !stop_; ++n) {
            std::this_thread::sleep_until(start +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(period_ * n));
            const auto& camera = frames_[static_cast<std::size_t>(n % kCameras)];
            const std::string& jpeg =
                camera[static_cast<std::size_t>(n / kCameras) % camera.size()];
            tjDecompress2(tj_, reinterpret_cast<const unsigned char*>(jpeg.data()),
                static_cast<unsigned long>(jpeg.size()), out_.data(), w, w * 4, h, TJPF_BGRX,
                TJFLAG_FASTDCT);
            std::lock_guard lock(mutex_);
            cpu_ = CpuSeconds(RUSAGE_THREAD) - cpuStart;
            pictures_ = n + 1;
        }
    }

    const std::vector<std::vector<std::string>>& frames_;
    const std::chrono::duration<double> period_;
    tjhandle tj_ = nullptr;
    QSize decoded_;
    std::vector<unsigned char> out_;
    std::atomic<bool> stop_ {false};
    mutable std::mutex mutex_;
    double cpu_ = 0;
    int pictures_ = 0;
    std::thread thread_;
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

    BareDecode bare(frames, cell, kCameras * kFramesPerSecond);
    double cpu = 0, bareCpu = 0;
    double wall = 0;
    int pictures = 0, barePictures = 0;
    for (auto _ : state) {
        const int before = rig->PicturesShown();
        const auto [bareBefore, barePicturesBefore] = bare.Spent();
        const double cpuStart = CpuSeconds(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        // A real event loop that sleeps between events: a polling loop would
        // measure its own spinning.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        const double processCpu = CpuSeconds(RUSAGE_SELF) - cpuStart;
        const auto [bareAfter, barePicturesAfter] = bare.Spent();
        // The process less the bare decoder's thread.
        cpu += processCpu - (bareAfter - bareBefore);
        bareCpu += bareAfter - bareBefore;
        barePictures += barePicturesAfter - barePicturesBefore;
        wall += elapsed.count();
        pictures += rig->PicturesShown() - before;
        state.SetIterationTime(elapsed.count());
    }
    const QSize decoded = bare.Decoded();
    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The bare decode of as many pictures as the view showed.
    const double bareForView = barePictures > 0 ? bareCpu * pictures / barePictures : 0;
    std::size_t bytes = 0;
    for (const auto& camera : frames)
        for (const auto& jpeg : camera)
            bytes += jpeg.size();
    state.SetLabel(std::string(detailed ? "detailed" : "flat") + " pictures, cell " +
        std::to_string(cell.width()) + "x" + std::to_string(cell.height()) + ", decoded " +
        std::to_string(decoded.width()) + "x" + std::to_string(decoded.height()));
    // Processor time per second of viewing (1.0 = one core), both sides.
    state.counters["view_cores"] = wall > 0 ? cpu / wall : 0;
    state.counters["decode_cores"] = wall > 0 ? bareForView / wall : 0;
    state.counters["pictures_per_s"] = wall > 0 ? pictures / wall : 0;
    state.counters["frame_kB"] = static_cast<double>(bytes) / 1024.0 / (kCameras * kFramesKept);
    state.counters["ratio"] = bareForView > 0 ? cpu / bareForView : 0;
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
