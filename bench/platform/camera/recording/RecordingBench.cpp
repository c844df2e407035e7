// Recording costs: sixteen cameras recording at once against one ffmpeg
// process copying the same sixteen streams, and the frames lost when one
// file is closed and the next opened. Run with --record-from-pipes FOLDER
// STAMP, the program is the recording process that the first measure feeds.

#include "platform/camera/recording/RecordingEngine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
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

// CPU seconds of a process so far, all its threads, to the nanosecond.
double ProcessCpuSeconds(pid_t pid)
{
    clockid_t clock {};
    timespec now {};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &now) != 0)
        return 0;
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

constexpr const char* kRecordFlag = "--record-from-pipes";

// Our recording process, the counterpart of ffmpeg: sixteen cameras'
// frames come through sixteen named pipes (each frame after its length, as
// a camera's stream gives each part's length), one receiving thread per
// camera as in the camera control hands them to its own engine.
int RecordFromPipes(const fs::path& folder, bool stamp)
{
    std::vector<std::unique_ptr<RecordingEngine>> engines;
    for (int c = 0; c < kCameras; ++c) {
        engines.push_back(std::make_unique<RecordingEngine>(nullptr));
        engines.back()->setDateStamp(stamp ? 1 : 0);
        engines.back()->startRecording((folder / ("cam" + std::to_string(c) + ".avi")).string());
    }
    std::vector<std::thread> receivers;
    for (int c = 0; c < kCameras; ++c)
        receivers.emplace_back([&, c] {
            // What arrived goes into one buffer; whole frames are handed on
            // from where they lie, as the camera control's receiver does.
            const int fd = ::open((folder / ("rec" + std::to_string(c))).c_str(), O_RDONLY);
            constexpr std::size_t kBufferSize = 256 * 1024;
            const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBufferSize);
            std::size_t filled = 0;
            ssize_t n = 0;
            while (fd >= 0 && (n = ::read(fd, buffer.get() + filled, kBufferSize - filled)) > 0) {
                filled += static_cast<std::size_t>(n);
                std::size_t at = 0;
                for (;;) {
                    std::uint32_t size = 0;
                    if (filled - at < sizeof size)
                        break;
                    std::memcpy(&size, buffer.get() + at, sizeof size);
                    if (filled - at - sizeof size < size)
                        break;
                    engines[c]->onFrame(std::span(buffer.get() + at + sizeof size, size),
                        std::chrono::system_clock::now());
                    at += sizeof size + size;
                }
                std::memmove(buffer.get(), buffer.get() + at, filled - at);
                filled -= at;
                if (filled == kBufferSize)
                    break;  // a frame larger than the buffer: not from this feeder
            }
            if (fd >= 0)
                ::close(fd);
        });
    for (auto& t : receivers)
        t.join();
    bool ok = true;
    for (auto& engine : engines)
        ok = engine->stopRecording() && ok;
    return ok ? 0 : 1;
}

struct SteadyCost {
    double cpu = 0;  // seconds
    double wall = 0;
    long frames = 0;
};

// Sixteen cameras delivering the frames in real time, each on its own
// thread through deliver(camera, i) (false ends that camera), perCamera
// frames each: the CPU of the recording process from a moment after every
// camera's first frame (its start left out) until the last camera is done,
// and the frames delivered meanwhile.
SteadyCost FeedInRealTime(
    const std::function<bool(int camera, long i)>& deliver, long perCamera, pid_t recorder)
{
    std::atomic<int> started {0};
    std::atomic<int> finished {0};
    std::atomic<long> delivered {0};
    std::vector<std::thread> cameras;
    for (int c = 0; c < kCameras; ++c)
        cameras.emplace_back([&, c] {
            const auto start = std::chrono::steady_clock::now();
            bool counted = false;  // also a camera that could not start: it holds no one
            for (long i = 0; i < perCamera; ++i) {
                const bool ok = deliver(c, i);
                if (!counted) {
                    ++started;
                    counted = true;
                }
                if (!ok)
                    break;
                ++delivered;
                std::this_thread::sleep_until(start + (i + 1) * 1000ms / kFramesPerSecond);
            }
            if (!counted)
                ++started;
            ++finished;
        });
    auto waitUntil = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    };
    waitUntil([&] { return started >= kCameras; });
    std::this_thread::sleep_for(300ms);  // past the start of the sixteen
    SteadyCost cost;
    const double cpuStart = ProcessCpuSeconds(recorder);
    const long framesStart = delivered;
    const auto wallStart = std::chrono::steady_clock::now();
    waitUntil([&] { return finished == kCameras; });
    cost.cpu = ProcessCpuSeconds(recorder) - cpuStart;
    cost.frames = delivered - framesStart;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    for (auto& t : cameras)
        t.join();
    return cost;
}

struct ProcessCost {
    double wholeCpu = 0;  // its start and end included
    SteadyCost steady;    // while all sixteen streams flowed
};

// One recording process (ours or ffmpeg) fed by sixteen cameras through
// the named pipes it reads, the same frames in real time on both sides;
// withLength puts each frame's length before it.
ProcessCost FeedProcess(std::vector<std::string> args, const std::vector<fs::path>& pipes,
    const std::vector<std::vector<std::uint8_t>>& frames, long perCamera, bool withLength,
    std::string* error)
{
    for (const fs::path& pipe : pipes) {
        fs::remove(pipe);
        if (::mkfifo(pipe.c_str(), 0600) != 0) {
            *error = "no named pipe";
            return {};
        }
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a process that ended is told by its status
    const double childrenBefore = CpuSeconds(RUSAGE_CHILDREN);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        *error = args[0] + " did not start";
        return {};
    }
    // ffmpeg opens its inputs one after another, each after data came on the
    // one before: a camera opens its pipe as it delivers its first frame.
    std::vector<int> fds(pipes.size(), -1);
    auto deliver = [&](int c, long i) {
        if (i == 0) {
            // Opening waits for the reader to open the pipe: bounded, should it never.
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            int fd = -1;
            while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
                fd = ::open(pipes[c].c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0)
                    std::this_thread::sleep_for(5ms);
            }
            if (fd < 0)
                return false;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            fds[c] = fd;
        }
        const auto& f = frames[static_cast<std::size_t>(i) % frames.size()];
        auto size = static_cast<std::uint32_t>(f.size());
        iovec parts[2] = {{&size, sizeof size}, {const_cast<std::uint8_t*>(f.data()), f.size()}};
        const int first = withLength ? 0 : 1;
        const auto total = static_cast<ssize_t>(f.size() + (withLength ? sizeof size : 0));
        return ::writev(fds[c], parts + first, 2 - first) == total;
    };
    ProcessCost cost;
    cost.steady = FeedInRealTime(deliver, perCamera, pid);
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        *error = args[0] + " failed";
    cost.wholeCpu = CpuSeconds(RUSAGE_CHILDREN) - childrenBefore;
    return cost;
}

// Sixteen cameras recording for three seconds: our recording process
// against one ffmpeg process copying the same sixteen streams into sixteen
// AVI files, each fed the same frames in real time through named pipes and
// measured alike, while the streams flow and as a whole.
void BM_SixteenCamerasRecording(benchmark::State& state)
{
    const fs::path folder = Scratch();
    const auto frames = MakeFrames(kFramesPerSecond);
    const bool stamp = state.range(0) != 0;
    const long perCamera = 3 * kFramesPerSecond;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<fs::path> ourPipes;
    std::vector<fs::path> ffmpegPipes;
    std::vector<std::string> ffmpegArgs {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    for (int c = 0; c < kCameras; ++c) {
        ourPipes.push_back(folder / ("rec" + std::to_string(c)));
        ffmpegPipes.push_back(folder / ("in" + std::to_string(c) + ".mjpeg"));
        ffmpegArgs.insert(ffmpegArgs.end(),
            {"-f", "mjpeg", "-framerate", std::to_string(kFramesPerSecond), "-probesize", "32",
                "-analyzeduration", "0", "-i", ffmpegPipes.back().string()});
    }
    for (int c = 0; c < kCameras; ++c)
        ffmpegArgs.insert(ffmpegArgs.end(),
            {"-map", std::to_string(c), "-c", "copy",
                (folder / ("ffmpeg" + std::to_string(c) + ".avi")).string()});

    ProcessCost ours;
    ProcessCost ffmpeg;
    long framesFed = 0;
    for (auto _ : state) {
        // Both at once, so that the load of the machine weighs on both alike.
        std::string ourError;
        std::string copyError;
        ProcessCost our;
        ProcessCost copy;
        std::thread copying([&] {
            copy = FeedProcess(ffmpegArgs, ffmpegPipes, frames, perCamera, false, &copyError);
        });
        our = FeedProcess({self, kRecordFlag, folder.string(), stamp ? "1" : "0"}, ourPipes, frames,
            perCamera, true, &ourError);
        copying.join();
        for (auto [sum, one] : {std::pair {&ours, &our}, std::pair {&ffmpeg, &copy}}) {
            sum->wholeCpu += one->wholeCpu;
            sum->steady.cpu += one->steady.cpu;
            sum->steady.wall += one->steady.wall;
            sum->steady.frames += one->steady.frames;
        }
        framesFed += perCamera * kCameras;
        if (!ourError.empty() || !copyError.empty())
            state.SkipWithError((ourError + copyError).c_str());
    }
    auto perFrame = [](const SteadyCost& c) {
        return c.frames > 0 ? c.cpu / static_cast<double>(c.frames) : 0;
    };
    const double fed = static_cast<double>(framesFed);
    state.counters["process_cpu_percent"] =
        ours.steady.wall > 0 ? 100.0 * ours.steady.cpu / ours.steady.wall : 0;
    // CPU per frame while the streams flowed, and over the whole run with the
    // process's start and end.
    state.counters["our_cpu_us_per_frame"] = 1e6 * perFrame(ours.steady);
    state.counters["our_whole_cpu_us_per_frame"] = 1e6 * ours.wholeCpu / fed;
    state.counters["ffmpeg_copy_cpu_us_per_frame"] = 1e6 * perFrame(ffmpeg.steady);
    state.counters["ffmpeg_whole_cpu_us_per_frame"] = 1e6 * ffmpeg.wholeCpu / fed;
    // At most 1.0 without the date stamp: recording costs no more than
    // ffmpeg's stream copy of the same sixteen streams.
    state.counters["ratio_to_ffmpeg"] =
        perFrame(ffmpeg.steady) > 0 ? perFrame(ours.steady) / perFrame(ffmpeg.steady) : 0;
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

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == kRecordFlag)
        return RecordFromPipes(argv[2], std::string(argv[3]) == "1");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
