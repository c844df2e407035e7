// Recording costs: sixteen cameras recording at once against ffmpeg's own
// stream copy of the same frames, and the frames lost when one file is
// closed and the next opened.

#include "platform/camera/recording/RecordingEngine.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace kestrum::recording;
using namespace std::chrono_literals;

namespace {

constexpr int kCameras = 16;
constexpr int kFramesPerSecond = 25;

double CpuSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::vector<std::vector<std::uint8_t>> MakeFrames(int count)
{
    JpegCodec codec;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < count; ++i) {
        Picture picture {640, 480, 3, {}};
        picture.pixels.resize(640 * 480 * 3);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                auto* p = &picture.pixels[(static_cast<std::size_t>(y) * 640 + x) * 3];
                p[0] = static_cast<std::uint8_t>(x + i * 8);
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>((x ^ y) + i);
            }
        frames.push_back(codec.encode(picture, 80));
    }
    return frames;
}

fs::path Scratch()
{
    std::string pattern = (fs::temp_directory_path() / "kestrum-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// Sixteen engines fed in real time for the benchmark's fixed time; the
// process's CPU time over that time, and ffmpeg's for copying the same
// frames into AVI files, one per camera.
void BM_SixteenCamerasRecording(benchmark::State& state)
{
    const fs::path folder = Scratch();
    const auto frames = MakeFrames(kFramesPerSecond);
    const bool stamp = state.range(0) != 0;
    const auto seconds = std::chrono::seconds(3);
    double ourCpu = 0;
    double ffmpegCpu = 0;
    long framesRecorded = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<RecordingEngine>> engines;
        for (int c = 0; c < kCameras; ++c) {
            engines.push_back(std::make_unique<RecordingEngine>(nullptr));
            engines.back()->setDateStamp(stamp ? 1 : 0);
            engines.back()->startRecording(
                (folder / ("cam" + std::to_string(c) + ".avi")).string());
        }
        std::atomic<long> fed {0};
        const double before = CpuSeconds(RUSAGE_SELF);
        std::vector<std::thread> cameras;
        for (int c = 0; c < kCameras; ++c)
            cameras.emplace_back([&, c] {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; std::chrono::steady_clock::now() - start < seconds; ++i) {
                    engines[c]->onFrame(
                        frames[i % frames.size()], std::chrono::system_clock::now());
                    ++fed;
                    std::this_thread::sleep_until(start + i * 1000ms / kFramesPerSecond);
                }
            });
        for (auto& t : cameras)
            t.join();
        for (auto& engine : engines)
            engine->stopRecording();
        ourCpu += CpuSeconds(RUSAGE_SELF) - before;
        framesRecorded += fed;

        // The same frames as a raw MJPEG stream, copied by ffmpeg.
        const fs::path raw = folder / "raw.mjpeg";
        {
            std::ofstream out(raw, std::ios::binary);
            for (long i = 0; i < fed / kCameras; ++i) {
                const auto& f = frames[static_cast<std::size_t>(i) % frames.size()];
                out.write(reinterpret_cast<const char*>(f.data()),
                    static_cast<std::streamsize>(f.size()));
            }
        }
        const double childBefore = CpuSeconds(RUSAGE_CHILDREN);
        for (int c = 0; c < kCameras; ++c) {
            const std::string command = "ffmpeg -v error -y -f mjpeg -framerate 25 -i '" +
                raw.string() + "' -c copy '" + (folder / "ffmpeg.avi").string() + "'";
            if (std::system(command.c_str()) != 0)
                state.SkipWithError("ffmpeg failed");
        }
        ffmpegCpu += CpuSeconds(RUSAGE_CHILDREN) - childBefore;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["process_cpu_percent"] =
        100.0 * ourCpu / iterations / static_cast<double>(seconds.count());
    state.counters["our_cpu_us_per_frame"] = 1e6 * ourCpu / static_cast<double>(framesRecorded);
    state.counters["ffmpeg_copy_cpu_us_per_frame"] =
        1e6 * ffmpegCpu / static_cast<double>(framesRecorded);
    fs::remove_all(folder);
}
BENCHMARK(BM_SixteenCamerasRecording)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int CountFrames(const fs::path& file)
{
    const std::string command = "ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                                "stream=nb_read_packets -of csv=p=0 '" +
        file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    int count = 0;
    if (pipe) {
        if (std::fscanf(pipe, "%d", &count) != 1)
            count = 0;
        ::pclose(pipe);
    }
    return count;
}

// A camera fed at 25 frames a second while the recording moves on to a new
// file: frames fed minus frames in both files is the gap.
void BM_SplitGap(benchmark::State& state)
{
    const fs::path folder = Scratch();
    const auto frames = MakeFrames(kFramesPerSecond);
    long gap = 0;
    double switchMs = 0;
    int splits = 0;
    for (auto _ : state) {
        RecordingEngine engine(nullptr);
        const fs::path first = folder / "first.avi";
        const fs::path second = folder / "second.avi";
        std::atomic<bool> stop {false};
        std::atomic<long> fed {0};
        engine.onFrame(frames[0], std::chrono::system_clock::now());  // live before recording
        engine.startRecording(first.string());
        std::thread camera([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 1; !stop; ++i) {
                engine.onFrame(frames[i % frames.size()], std::chrono::system_clock::now());
                ++fed;
                std::this_thread::sleep_until(start + i * 1000ms / kFramesPerSecond);
            }
        });
        std::this_thread::sleep_for(1s);
        const auto before = std::chrono::steady_clock::now();
        engine.stopRecording();
        engine.startRecording(second.string());
        switchMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before)
                .count();
        std::this_thread::sleep_for(1s);
        engine.stopRecording();
        stop = true;
        camera.join();
        state.PauseTiming();
        gap += fed - CountFrames(first) - CountFrames(second);
        ++splits;
        state.ResumeTiming();
    }
    state.counters["frames_lost_per_split"] = static_cast<double>(gap) / splits;
    state.counters["switch_ms"] = switchMs / splits;
    fs::remove_all(folder);
}
BENCHMARK(BM_SplitGap)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
