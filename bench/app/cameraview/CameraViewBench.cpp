// The camera view with sixteen live cameras of the simulator: how much
// processor time the sixteen-up view costs while it plays.

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QDeadlineTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <memory>

#include "app/cameraview/frmCam.h"
#include "platform/camera/CameraProtocol.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/app/cameraview/ViewControls.h"
#include "tests/support/Camsim.h"
#include "tests/support/FakeCameraServer.h"

using namespace kestrum;
using namespace kestrum::cameraview;
using namespace kestrum::testing;

namespace {

constexpr int kCameras = 16;

// One simulator and camera table for the whole run.
struct Rig {
    camtest::CamsimProcess sim {kCameras, {"--fps", "10"}};
    ViewControls controls;

    Rig()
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

Rig& TheRig()
{
    static Rig rig;
    return rig;
}

// Runs the event loop for at most ms, or until every camera shows a picture.
void RunUntilAllShowing(Rig& rig, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!rig.AllShowing() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

frmCam& ShowSixteen()
{
    frmCam& form = kui::Forms::Get<frmCam>();
    form.SetViewMode(3);
    form.Show();
    return form;
}

void Unload()
{
    kui::Forms::Unload<frmCam>();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_SixteenUpViewCpu(benchmark::State& state)
{
    Rig& rig = TheRig();
    ShowSixteen();
    RunUntilAllShowing(rig, 60000);

    double cpu = 0;
    double wall = 0;
    int pictures = 0;
    for (auto _ : state) {
        int before = 0;
        for (int k = 0; k < kCameras; ++k)
            before += rig.controls.Control(k)->PicturesShown();
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        // A real event loop that sleeps between events: a polling loop would
        // measure its own spinning.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        cpu += CpuSeconds() - cpuStart;
        wall += elapsed.count();
        for (int k = 0; k < kCameras; ++k)
            pictures += rig.controls.Control(k)->PicturesShown();
        pictures -= before;
        state.SetIterationTime(elapsed.count());
    }
    Unload();
    // Processor time of the program per second of viewing (1.0 = one core).
    state.counters["cpu_cores"] = wall > 0 ? cpu / wall : 0;
    state.counters["pictures_per_s"] = wall > 0 ? pictures / wall : 0;
}
BENCHMARK(BM_SixteenUpViewCpu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
