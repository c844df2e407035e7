// The whole program against sixteen simulated cameras: from the start of the
// process until the first live picture of every camera has reached it. The
// program runs from a copy of its folder whose main.ini loads a profile of
// the sixteen cameras and sends every request through a proxy that notes
// each stream's first picture.

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/app/cameraview/FirstFrameProxy.h"
#include "platform/camera/CameraProtocol.h"
#include "tests/app/cameraview/BinDir.h"
#include "tests/support/Camsim.h"

namespace {

constexpr int kCameras = 16;

// Puts a carriage return before every newline, so "a\nb" becomes "a\r\nb". Text passed in must use
// bare newlines, or the return would be doubled. Binary mode writes the bytes unchanged.
void WriteCrLf(const std::string& path, const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    std::ofstream(path, std::ios::binary) << out;
}

// Builds the program's folder for one run. It needs the proxy's port, which goes into main.ini, so
// the proxy must be listening before this is called.
void PrepareFolder(const std::string& folder, const camtest::CamsimProcess& sim, int proxyPort)
{
    std::filesystem::copy(kestrum::testing::BinDir(), folder,
        std::filesystem::copy_options::recursive |
            std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(folder + "/main.ini");
    // One value serves all the cameras, as they share the same login; the profile holds this
    // digest in place of the plain password.
    const std::string stored = kcam::DigestHa1("Admin", "secret");
    std::string profile = "[General]\n\tVersion = s\"3.42\"\n\tToolbar = b-1\n\tStatusbar = "
                          "b-1\n[Camera]\n\tNumOfCamera = n" +
        std::to_string(kCameras) + "\n";
    // Sections are numbered from 0, so a NumOfCamera of 16 goes with [0] to [15].
    for (int i = 0; i < kCameras; ++i) {
        const camtest::CamsimCamera& c = sim.Camera(i);
        profile += "[" + std::to_string(i) + "]\n\tSysIPAddress = s\"" + c.Address() +
            "\"\n\tSysMACAddress = s\"" + c.mac +
            "\"\n\tCtrlEnable = n1\n\tLoginUser = s\"Admin\"\n\tLoginPassword = s\"" + stored +
            "\"\n";
    }
    WriteCrLf(folder + "/bench.kst", profile);
    WriteCrLf(folder + "/main.ini",
        "[General]\n\tPrivateConfig = s\"" + folder +
            "/bench.kst\"\n\tLanguageConfig = s\"english\"\n\tUserName = s\"admin\"\n"
            "\tLoadLastConfiguration = n1\n\tProxyFlag = n1\n\tProxyHost = s\"127.0.0.1\"\n"
            "\tProxyPort = n" +
            std::to_string(proxyPort) + "\n");
}

// The simulator is started once, outside the loop, and serves all iterations. Proxy, folder and
// process are made anew in each, so no recorded picture times carry over from the run before.
void BM_ProcessStartUpToFirstFrameOfSixteen(benchmark::State& state)
{
    camtest::CamsimProcess sim(kCameras, {"--fps", "10"});
    for (auto _ : state) {
        kestrum::bench::FirstFrameProxy proxy;
        if (proxy.Port() == 0) {
            state.SkipWithError("no free port for the proxy");
            return;
        }
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        PrepareFolder(folder, sim, proxy.Port());

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Lets the program run without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        // The program's error output shows up in the benchmark's own, while its standard output is
        // kept out of the results.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Taken after the folder was copied, so that the copying isn't measured, and from the
        // proxy's clock, so that it can be subtracted from the proxy's times.
        const auto start = kestrum::bench::FirstFrameProxy::Clock::now();
        program.start(QString::fromStdString(folder + "/kestrums"), {});
        const QDeadlineTimer deadline(60000);
        // The 5 ms sleep doesn't blur the result, since the measured times are the proxy's stamps,
        // not the moment this loop notices them.
        while (proxy.FirstFrames().size() < kCameras && !deadline.hasExpired() &&
            program.state() != QProcess::NotRunning)
            QThread::msleep(5);
        const auto frames = proxy.FirstFrames();
        program.kill();
        program.waitForFinished(5000);
        // The map has one entry per image port, so fewer than sixteen entries means some stream
        // delivered no whole picture before the wait ended.
        if (frames.size() < kCameras) {
            state.SkipWithError("not every camera's first picture reached the program");
            return;
        }
        // The slowest camera decides: with first pictures 900, 1400 and 1200 ms after the start,
        // the iteration counts as 1.4 s.
        auto last = start;
        for (const auto& [port, when] : frames)
            last = std::max(last, when);
        state.SetIterationTime(std::chrono::duration<double>(last - start).count());
    }
}
// Manual time makes the library report the value given to SetIterationTime instead of the loop's
// own duration, which includes copying the folder and killing the process. The count is fixed
// because every iteration launches the whole program.
BENCHMARK(BM_ProcessStartUpToFirstFrameOfSixteen)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
