// The camera view with live cameras of the simulator, in the 16-up view at
// the cell size of a 1280x800 screen: the processor time of this process
// (camsim runs apart) against bare libjpeg-turbo decoding the same pictures
// at the same scale, measured at the same time. The bare decode runs twice:
// on one thread taking the cameras in turn, and on a thread for each camera
// as the program receives them.
//
// SixteenUpView: the camera view window alone (its controls and receivers)
// with sixteen cameras, flat and detailed pictures, at 640x480, 1280x720 and
// 1920x1080. ProgramSixteenUpView: the whole program (main window with its
// timers, camera list and camera view), started from its profile and logged
// in as the operator does, in a process of its own (this program started
// again with --program), with sixteen cameras or one.

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <sys/resource.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramWiring.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/frmLogin.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/CamAccess.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/camera/JpegDecoder.h"
#include "platform/com/Registry.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/SSActiveToolBars.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/app/cameraview/ViewControls.h"
#include "tests/support/Camsim.h"
#include "tests/support/FakeCameraServer.h"
#include "tests/support/ProgramAcceptance.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

constexpr int kCameras = 16;
constexpr int kFramesKept = 8;  // camsim's loop
constexpr int kFramesPerSecond = 10;
const QSize kScreen(1280, 800);
// The frame sizes the benchmarks run at, by their index.
const QSize kFrameSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

QString SizeText(QSize size)
{
    return QString::number(size.width()) + "x" + QString::number(size.height());
}

// A simulator of sixteen cameras and the camera table that names them.
struct Rig {
    camtest::CamsimProcess sim;
    ViewControls controls;

    Rig(const char* pictures, QSize frame)
        : sim(kCameras,
              {"--fps", QString::number(kFramesPerSecond), "--pictures", pictures, "--size",
                  SizeText(frame)})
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
std::vector<std::vector<std::string>> CollectFrames(
    const std::vector<kcam::Gif89aControl*>& controls)
{
    const std::size_t cameras = controls.size();
    std::mutex mutex;
    std::vector<std::vector<std::string>> frames(cameras);
    for (std::size_t k = 0; k < cameras; ++k) {
        controls[k]->SetFrameSink(
            [&mutex, &frames, k](std::span<const std::uint8_t> jpeg, auto, bool) {
                std::lock_guard lock(mutex);
                auto& mine = frames[k];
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
    for (kcam::Gif89aControl* control : controls)
        control->SetFrameSink(nullptr);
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
        : frames_(frames),
          cameras_(static_cast<int>(frames.size())),
          decoders_(decoders),
          spent_(static_cast<std::size_t>(decoders))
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
        const int cameras = cameras_ / decoders_;
        const std::chrono::duration<double> period(1.0 / kFramesPerSecond);
        const auto first = period * t / cameras_;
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
    const int cameras_;
    const int decoders_;
    QSize decoded_;
    std::atomic<bool> stop_ {false};
    mutable std::mutex mutex_;
    std::vector<std::pair<double, int>> spent_;  // by thread
    std::vector<std::thread> threads_;
};

// The view's processor time beside both bare decodes, one period at a time,
// all measured in the same periods.
class ViewMeter {
public:
    ViewMeter(std::vector<kcam::Gif89aControl*> controls,
        const std::vector<std::vector<std::string>>& frames, QSize cell)
        : controls_(std::move(controls)),
          frames_(frames),
          baselines_ {{{{frames, cell, 1}}, {{frames, cell, static_cast<int>(frames.size())}}}}
    {
    }

    // Runs the event loop for a second, as the program would; its length.
    double Second()
    {
        const int before = Shown();
        for (auto& b : baselines_)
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
        cpu_ += CpuSeconds(RUSAGE_SELF) - cpuStart;
        for (auto& b : baselines_) {
            const auto [bareCpu, barePictures] = b.decode.Spent();
            cpu_ -= bareCpu - b.before.first;
            b.cpu += bareCpu - b.before.first;
            b.pictures += barePictures - b.before.second;
        }
        wall_ += elapsed.count();
        pictures_ += Shown() - before;
        return elapsed.count();
    }

    QSize Decoded() const { return baselines_[0].decode.Decoded(); }

    // Processor time per second of viewing (1.0 = one core), all sides;
    // `ratio` against one decoder taking all cameras in turn, and
    // `ratio_per_camera` against a decoder for each camera.
    std::map<std::string, double> Figures() const
    {
        // The bare decode of as many pictures as the view showed.
        std::array<double, 2> bareForView {};
        for (std::size_t i = 0; i < baselines_.size(); ++i) {
            const Baseline& b = baselines_[i];
            bareForView[i] = b.pictures > 0 ? b.cpu * pictures_ / b.pictures : 0;
        }
        std::size_t bytes = 0, count = 0;
        for (const auto& camera : frames_)
            for (const auto& jpeg : camera) {
                bytes += jpeg.size();
                ++count;
            }
        const auto per = [this](double seconds) { return wall_ > 0 ? seconds / wall_ : 0; };
        const auto ratio = [this](double bare) { return bare > 0 ? cpu_ / bare : 0; };
        return {{"view_cores", per(cpu_)}, {"decode_cores", per(bareForView[0])},
            {"decode_per_camera_cores", per(bareForView[1])}, {"pictures_per_s", per(pictures_)},
            {"frame_kB", count > 0 ? static_cast<double>(bytes) / 1024.0 / count : 0},
            {"ratio", ratio(bareForView[0])}, {"ratio_per_camera", ratio(bareForView[1])}};
    }

private:
    struct Baseline {
        BareDecode decode;
        double cpu = 0;
        int pictures = 0;
        std::pair<double, int> before {};
    };
    int Shown() const
    {
        int n = 0;
        for (const kcam::Gif89aControl* c : controls_)
            n += c->PicturesShown();
        return n;
    }

    std::vector<kcam::Gif89aControl*> controls_;
    const std::vector<std::vector<std::string>>& frames_;
    std::array<Baseline, 2> baselines_;
    double cpu_ = 0;
    double wall_ = 0;
    int pictures_ = 0;
};

// range(0): 0 flat pictures, 1 detailed ones; range(1): the frame size's
// index in kFrameSizes.
void BM_SixteenUpViewAgainstBareDecode(benchmark::State& state)
{
    const bool detailed = state.range(0) != 0;
    const QSize frame = kFrameSizes[state.range(1)];
    auto rig = std::make_unique<Rig>(detailed ? "detailed" : "flat", frame);
    frmCam& form = kui::Forms::Get<frmCam>();
    form.SetViewMode(3);
    form.Show();
    // The window covers the screen: a 1280x800 one here, whatever the display.
    form.setWindowState(Qt::WindowNoState);
    form.setGeometry(QRect(QPoint(), kScreen));
    RunUntil([&] { return rig->AllShowing(); }, 60000);
    std::vector<kcam::Gif89aControl*> controls;
    for (int k = 0; k < kCameras; ++k)
        controls.push_back(rig->controls.Control(k));
    const auto frames = CollectFrames(controls);
    const QSize cell = controls[0]->size();

    // Both baselines decode at the same time as the view.
    auto meter = std::make_unique<ViewMeter>(controls, frames, cell);
    for (auto _ : state)
        state.SetIterationTime(meter->Second());
    const QSize decoded = meter->Decoded();
    const auto figures = meter->Figures();
    meter.reset();
    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    state.SetLabel(std::string(detailed ? "detailed" : "flat") + " pictures " +
        SizeText(frame).toStdString() + ", cell " + SizeText(cell).toStdString() + ", decoded " +
        SizeText(decoded).toStdString());
    for (const auto& [name, value] : figures)
        state.counters[name] = value;
}
BENCHMARK(BM_SixteenUpViewAgainstBareDecode)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A sleeper that does not sleep: the camera refresh's pauses between
// cameras only lengthen the start-up, which is not measured here.
class NoPauses final : public rt::ISleeper {
public:
    void Sleep(int) override { }
};

// The whole program with `cameras` camsim cameras, in a process of its own:
// started from its profile, logged in, the 16-up view picked from the main
// window's toolbar, then measured as above for `seconds` seconds. Prints one
// line of figures ("name=value ...") or a complaint on stderr.
int RunProgram(const QString& pictures, int cameras, int seconds)
{
    using namespace kestrum::testing;
    auto sim = std::make_unique<camtest::CamsimProcess>(
        cameras, QStringList {"--fps", QString::number(kFramesPerSecond), "--pictures", pictures});
    QTemporaryDir dir;
    QByteArray sections;
    for (int row = 0; row < cameras; ++row)
        sections += CamsimSection(
            row, sim->Camera(row).Address(), sim->Camera(row).mac, dir.filePath("records"));
    if (qEnvironmentVariableIsEmpty("KESTRUM_BIN_DIR"))
        qputenv("KESTRUM_BIN_DIR", QByteArray::fromStdString(BinDir()));
    MakeProgramFolder(dir.path(), cameras, sections);
    BindProgram(dir.path());
    NoPauses noPauses;
    rt::SetSleeper(&noPauses);
    kui::ScriptedModals modals;
    frmMain* main = StartProgram(modals, 120000);
    rt::SetSleeper(nullptr);
    if (!main || kestrum::NumOfCamera != cameras) {
        std::fprintf(stderr, "the program did not start with its %d cameras\n", cameras);
        return 1;
    }
    PickTool(*main->tbr, "ID_View16Cameras");
    frmCam& view = kui::Forms::Get<frmCam>();
    view.setWindowState(Qt::WindowNoState);
    view.setGeometry(QRect(QPoint(), kScreen));
    std::vector<kcam::Gif89aControl*> controls;
    for (int row = 0; row < cameras; ++row)
        controls.push_back(
            qobject_cast<kcam::Gif89aControl*>(view.camWidget(kestrum::CtrlOfRow(row))));
    const auto showing = [&] {
        for (const kcam::Gif89aControl* c : controls)
            if (!c || c->PicturesShown() == 0)
                return false;
        return true;
    };
    RunUntil(showing, 60000);
    if (!showing()) {
        std::fprintf(stderr, "not every camera showed a picture\n");
        return 1;
    }
    const auto frames = CollectFrames(controls);
    const QSize cell = controls[0]->size();
    {
        ViewMeter meter(controls, frames, cell);
        for (int s = 0; s < seconds; ++s)
            meter.Second();
        std::string line = "cell=" + SizeText(cell).toStdString() +
            " decoded=" + SizeText(meter.Decoded()).toStdString();
        for (const auto& [name, value] : meter.Figures())
            line += " " + name + "=" + std::to_string(value);
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    sim.reset();
    dir.remove();
    // The program's own shutdown (its questions, the cameras' stops) is not
    // what is measured here.
    std::_Exit(0);
}

// range(0): 0 flat pictures, 1 detailed ones; range(1): cameras.
void BM_ProgramSixteenUpViewAgainstBareDecode(benchmark::State& state)
{
    const QString pictures = state.range(0) != 0 ? "detailed" : "flat";
    const int cameras = static_cast<int>(state.range(1));
    // One camera shows fifty pictures in five seconds, too few for its
    // figure and the baseline's to settle: it is watched four times as long.
    const int seconds = cameras == 1 ? 20 : 5;
    QString line;
    for (auto _ : state) {
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(
            QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string()),
            {"--program", pictures, QString::number(cameras), QString::number(seconds)});
        if (!program.waitForFinished(240000) || program.exitCode() != 0) {
            program.kill();
            program.waitForFinished();
            state.SkipWithError("the program's run failed");
            return;
        }
        line = QString::fromUtf8(program.readAllStandardOutput()).trimmed();
        state.SetIterationTime(seconds);
    }
    std::string label = pictures.toStdString() + " pictures 640x480, " + std::to_string(cameras) +
        (cameras == 1 ? " camera" : " cameras");
    for (const QString& pair : line.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList nv = pair.split(u'=');
        if (nv.size() != 2)
            continue;
        bool number = false;
        const double value = nv[1].toDouble(&number);
        if (number)
            state.counters[nv[0].toStdString()] = value;
        else
            label += ", " + nv[0].toStdString() + " " + nv[1].toStdString();
    }
    state.SetLabel(label);
}
BENCHMARK(BM_ProgramSixteenUpViewAgainstBareDecode)
    ->Args({0, 16})
    ->Args({1, 16})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The whole program's run, started by BM_ProgramSixteenUpViewAgainstBareDecode.
    if (argc == 5 && std::string(argv[1]) == "--program")
        return RunProgram(QString::fromUtf8(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
