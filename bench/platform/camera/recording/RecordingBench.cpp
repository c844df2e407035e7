// Recording costs: sixteen cameras recording at once against one ffmpeg
// process copying the same sixteen streams, and the frames lost when one
// file is closed and the next opened.

#include "platform/camera/recording/RecordingEngine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// CPU seconds of a running child process so far.
double ProcessCpuSeconds(pid_t pid)
{
    char line[2048] = {};
    if (FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r")) {
        if (!std::fgets(line, sizeof line, f))
            line[0] = 0;
        std::fclose(f);
    }
    const std::string all(line);
    const std::size_t close = all.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14 || i == 15)
            ticks += std::stod(field);
    }
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

struct CopyCost {
    double wholeCpu = 0;   // process start included
    double steadyCpu = 0;  // while all sixteen streams flowed
    long steadyFrames = 0;
};

// The baseline: one ffmpeg process copying sixteen live MJPEG streams (named
// pipes fed in real time, as sixteen cameras deliver) into sixteen AVI files.
CopyCost FfmpegCopy(const std::vector<std::vector<std::uint8_t>>& frames, long perCamera,
    const fs::path& folder, std::string* error)
{
    std::vector<std::string> args {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    std::vector<fs::path> pipes;
    for (int c = 0; c < kCameras; ++c) {
        pipes.push_back(folder / ("in" + std::to_string(c) + ".mjpeg"));
        fs::remove(pipes.back());
        if (::mkfifo(pipes.back().c_str(), 0600) != 0) {
            *error = "no named pipe";
            return {};
        }
        args.insert(args.end(),
            {"-f", "mjpeg", "-framerate", std::to_string(kFramesPerSecond), "-probesize", "32",
                "-analyzeduration", "0", "-i", pipes.back().string()});
    }
    for (int c = 0; c < kCameras; ++c)
        args.insert(args.end(),
            {"-map", std::to_string(c), "-c", "copy",
                (folder / ("ffmpeg" + std::to_string(c) + ".avi")).string()});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::signal(SIGPIPE, SIG_IGN);  // an ffmpeg that ended is told by its status
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
        *error = "ffmpeg did not start";
        return {};
    }
    std::atomic<int> opened {0};
    std::atomic<int> finished {0};
    std::atomic<long> written {0};
    std::atomic<bool> release {false};
    std::vector<std::thread> cameras;
    for (const fs::path& pipe : pipes)
        cameras.emplace_back([&, pipe] {
            // Opening waits for ffmpeg to open the pipe: bounded, should it never.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            int fd = -1;
            while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
                fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    std::this_thread::sleep_for(5ms);
            }
            ++opened;
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                const auto start = std::chrono::steady_clock::now();
                for (long i = 0; i < perCamera; ++i) {
                    const auto& f = frames[static_cast<std::size_t>(i) % frames.size()];
                    if (::write(fd, f.data(), f.size()) != static_cast<ssize_t>(f.size()))
                        break;
                    ++written;
                    std::this_thread::sleep_until(start + (i + 1) * 1000ms / kFramesPerSecond);
                }
            }
            ++finished;
            while (!release)
                std::this_thread::sleep_for(1ms);
            if (fd >= 0)
                ::close(fd);
        });
    auto waitUntil = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    };
    CopyCost cost;
    waitUntil([&] { return opened == kCameras; });
    std::this_thread::sleep_for(300ms);  // past ffmpeg's own start
    const double steadyStart = ProcessCpuSeconds(pid);
    const long framesStart = written;
    waitUntil([&] { return finished == kCameras; });
    cost.steadyCpu = ProcessCpuSeconds(pid) - steadyStart;
    cost.steadyFrames = written - framesStart;
    release = true;
    for (auto& t : cameras)
        t.join();
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        *error = "ffmpeg failed";
    cost.wholeCpu = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    return cost;
}

// Sixteen engines fed in real time for the benchmark's fixed time: the
// process's CPU time over that time, against one ffmpeg process copying the
// same frames of the sixteen cameras as they come.
void BM_SixteenCamerasRecording(benchmark::State& state)
{
    const fs::path folder = Scratch();
    const auto frames = MakeFrames(kFramesPerSecond);
    const bool stamp = state.range(0) != 0;
    const auto seconds = std::chrono::seconds(3);
    double ourCpu = 0;
    long framesRecorded = 0;
    CopyCost ffmpeg;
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

        // The same frames, in real time, through ffmpeg.
        std::string error;
        const CopyCost cost = FfmpegCopy(frames, fed / kCameras, folder, &error);
        ffmpeg.wholeCpu += cost.wholeCpu;
        ffmpeg.steadyCpu += cost.steadyCpu;
        ffmpeg.steadyFrames += cost.steadyFrames;
        if (!error.empty())
            state.SkipWithError(error.c_str());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["process_cpu_percent"] =
        100.0 * ourCpu / iterations / static_cast<double>(seconds.count());
    state.counters["our_cpu_us_per_frame"] = 1e6 * ourCpu / static_cast<double>(framesRecorded);
    // ffmpeg's CPU per frame while the streams flowed, and with its start.
    const double ffmpegPerFrame =
        ffmpeg.steadyFrames > 0 ? ffmpeg.steadyCpu / static_cast<double>(ffmpeg.steadyFrames) : 0;
    state.counters["ffmpeg_copy_cpu_us_per_frame"] = 1e6 * ffmpegPerFrame;
    state.counters["ffmpeg_whole_cpu_us_per_frame"] =
        1e6 * ffmpeg.wholeCpu / static_cast<double>(framesRecorded);
    // At most 1.0 without the date stamp: recording costs no more than
    // ffmpeg's stream copy of the same sixteen streams.
    state.counters["ratio_to_ffmpeg"] =
        ffmpegPerFrame > 0 ? ourCpu / static_cast<double>(framesRecorded) / ffmpegPerFrame : 0;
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
