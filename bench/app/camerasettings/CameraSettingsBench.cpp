// Opening a camera's settings against the simulator: the probe, the
// configuration, the accounts, the clock and every key read into the
// dialog, without the pauses of the property command around it. The
// baseline, timed in the same iteration, is the bare connection and fetch
// of the configuration that the opening cannot do without.

#include "app/camerasettings/SettingsExchange.h"
#include "app/program/CamAccess.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "platform/camera/CameraProtocol.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "tests/app/camerasettings/FakePropertyDialog.h"
#include "tests/support/Camsim.h"
#include "tests/platform/ui/UiTestApp.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace kestrum;
using Clock = std::chrono::steady_clock;

class Controls final : public ICameraControls {
public:
    Controls() { SetCameraControls(this); }
    kcam::Gif89a& cam(int) override { return live; }
    kcam::Gif89a& camTemp() override { return live; }
    kcam::Gif89aControl liveWidget, previewWidget;
    kcam::Gif89a live {&liveWidget}, preview {&previewWidget};
};

void BM_OpenSettings(benchmark::State& state)
{
    UiTestApp();
    camtest::CamsimProcess sim(1);
    Controls controls;
    ResetProgramState();
    const camtest::CamsimCamera& s = sim.Camera(0);
    NumOfCamera = 1;
    SetCamInt16(0, CtrlIndex, 0);
    SetCamText(0, SysIPAddress, s.Address());
    SetCamText(0, SysMACAddress, s.mac);
    SetCamText(0, LoginUser, "Admin");
    SetCamText(0, LoginPassword, kcam::DigestHa1("Admin", "secret"));
    SetCamInt16(0, DriverIndex, 1);
    SetCamInt16(0, PathOptions, 1);
    camerasettings::testing::FakePropertyDialog dialog(controls.preview);
    camerasettings::SettingsExchange exchange(dialog);

    double loadMs = 0, fetchMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        controls.live.ConnectStatus(99);
        PrepareConnection(controls.live, s.Address());
        controls.live.LoginUserName("Admin");
        controls.live.LoginStoredPassword(kcam::DigestHa1("Admin", "secret"));
        benchmark::DoNotOptimize(controls.live.GetConfig());
        const auto t1 = Clock::now();
        dialog.IsLoading = true;
        exchange.LoadCameraSettings();
        dialog.IsLoading = false;
        const auto t2 = Clock::now();
        fetchMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        loadMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        if (dialog.Cancel)
            state.SkipWithError("the settings could not be loaded");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["open_ms"] = loadMs / n;
    state.counters["baseline_ms"] = fetchMs / n;
    state.counters["ratio"] = fetchMs > 0 ? loadMs / fetchMs : 0;
}
BENCHMARK(BM_OpenSettings)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
