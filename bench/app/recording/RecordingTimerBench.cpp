// What recording costs the program: preparing a file with recycling (by age
// and by space) in a folder of 10,000 recordings, one recording-timer tick
// and one motion-timer tick over sixteen cameras, and the frames lost when
// sixteen recording cameras are split. Each reports its baseline of the same run and the ratio.

#include "app/program/CamAccess.h"
#include "app/recording/LocalTime.h"
#include "app/recording/Recording.h"
#include "platform/camera/recording/RecordingEngine.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace kestrum;
using namespace kestrum::recording;
using namespace std::chrono_literals;

namespace {

constexpr int kCameras = 16;

fs::path Scratch()
{
    std::string pattern = (fs::temp_directory_path() / "kestrum-recbench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

// A live control that only remembers what it is told.
class BenchControl final : public ILiveControl {
public:
    std::int32_t PlayState() override { return recording ? 2 : 1; }
    bool IsRecording() override { return recording; }
    std::int32_t AVIFileBytes() override { return bytes; }
    std::string AVIFileName() override { return file; }
    void SetAVIFileName(const std::string& path) override { file = path; }
    void CaptureVideoStart() override { recording = true; }
    void CaptureVideoStop() override { recording = false; }
    void Play() override { }
    void Stop() override { recording = false; }
    void SetLoginUserName(const std::string&) override { }
    void SetLoginStoredPassword(const std::string&) override { }
    void SetNotifyID(std::int32_t) override { }
    std::string EMailImageFile() override { return {}; }
    void SetEMailImageFile(const std::string&) override { }
    void CaptureFrame(const std::string&) override { }
    std::int32_t TriggerOutput(int output) override { return outputs.at(output - 1); }
    void SetTriggerOutput(int output, std::int32_t on) override { outputs.at(output - 1) = on; }
    bool recording = false;
    std::int32_t bytes = 0;
    std::string file;
    std::array<std::int32_t, 2> outputs {};
};

// A live control in front of a recording engine, as the camera control is.
class EngineControl final : public ILiveControl {
public:
    std::int32_t PlayState() override { return engine.isRecording() ? 2 : 1; }
    bool IsRecording() override { return engine.isRecording(); }
    std::int32_t AVIFileBytes() override
    {
        return static_cast<std::int32_t>(std::min<std::int64_t>(engine.bytes(), INT32_MAX));
    }
    std::string AVIFileName() override { return file; }
    void SetAVIFileName(const std::string& path) override { file = path; }
    void CaptureVideoStart() override { engine.startRecording(file); }
    void CaptureVideoStop() override { engine.stopRecording(); }
    void Play() override { }
    void Stop() override { engine.stopRecording(); }
    void SetLoginUserName(const std::string&) override { }
    void SetLoginStoredPassword(const std::string&) override { }
    void SetNotifyID(std::int32_t) override { }
    std::string EMailImageFile() override { return {}; }
    void SetEMailImageFile(const std::string&) override { }
    void CaptureFrame(const std::string&) override { }
    std::int32_t TriggerOutput(int) override { return 0; }
    void SetTriggerOutput(int, std::int32_t) override { }
    RecordingEngine engine {nullptr};
    std::string file;
};

template <class Control>
class Controls final : public ILiveControls {
public:
    ILiveControl& cam(int k) override { return controls[static_cast<std::size_t>(k)]; }
    std::array<Control, kCameras> controls;
};

class NoWindow final : public IMainWindowSurface, public ICameraViewNotices {
public:
    void SetStatusText(const std::string&) override { }
    void SetListIcon(int, int) override { }
    int SelectedRow() override { return -1; }
    void SetToolEnabled(const std::string&, bool) override { }
    bool Visible() override { return false; }
    void DiskSpaceFull(std::int32_t) override { }
    void HandleOpenAviFileFail(std::int32_t, std::int32_t) override { }
};

// Short of space for the first `shortMeasurements` measurements, then plenty.
class CountdownSpace final : public IFreeSpace {
public:
    std::optional<double> DiskFreeSpace(const std::string&) override
    {
        return measurements++ < shortMeasurements ? 0.0 : 1e15;
    }
    int measurements = 0;
    int shortMeasurements = 1;
};

class NoSaveDialog final : public ISaveCaptureDialog {
public:
    std::optional<std::string> ShowSave(
        const std::string&, const std::string&, const std::string&, int) override
    {
        return std::nullopt;
    }
};

void SetUpCameras(const fs::path& folder, int count)
{
    CamTable = {};
    InitCamProperties();
    for (int row = 0; row < count; ++row) {
        for (int j = 0; j < kNumProperties; ++j)
            PutNewSetting(static_cast<std::int16_t>(row), static_cast<std::int16_t>(j), CamValue());
        CamProp(row, CtrlIndex) = CamValue(std::int32_t {row});
        CamProp(row, SysName) = CamValue("Cam" + std::to_string(row));
        CamProp(row, AVIFilePath) = CamValue(folder.string());
    }
    NumOfCamera = static_cast<std::int16_t>(count);
}

void WriteOld(const fs::path& file, double seconds)
{
    std::ofstream(file) << "x";
    const auto whole = static_cast<time_t>(seconds);
    const timespec at {whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e9)};
    timespec times[2] = {at, at};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// A plain listing of a folder with each file's size and time, as `ls -l`
// reads it: the directory once, each entry looked up by name beside it.
std::size_t ListWithSizesAndTimes(const fs::path& folder)
{
    struct Entry {
        std::string name;
        off_t size;
        timespec modified;
    };
    std::vector<Entry> entries;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st { };
        if (::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0)
            entries.push_back({e->d_name, st.st_size, st.st_mtim});
    }
    ::closedir(dir);
    return entries.size();
}

double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Preparing a recording with recycling in a camera folder of 10,000
// recordings, at a split in the steady state: by age (range(1) 0) one
// recording has passed the age limit and goes; by space (1) the space is
// short once, the oldest recording goes and the space is measured again.
// The 100 ms waits after deletions are not measured. Baseline, in the same
// iterations: a plain listing of the folder with sizes and times. Goal: a
// preparation within 20 ms. The first preparation of a run finds nothing
// kept from an earlier one (first_prepare_ms); prepare_ms and ratio are
// those that follow it.
void BM_PrepareWithRecycling(benchmark::State& state)
{
    const int recordings = static_cast<int>(state.range(0));
    const bool bySpace = state.range(1) != 0;
    const fs::path folder = Scratch();
    SetUpCameras(folder, 1);
    const fs::path cameraFolder = folder / "Cam0";
    fs::create_directories(cameraFolder);
    const double now = static_cast<double>(::time(nullptr));
    // An hour old and younger, a tenth of a second apart.
    for (int i = 0; i < recordings; ++i)
        WriteOld(cameraFolder / (std::to_string(100000 + i) + ".avi"), now - 3600 + i / 10.0);
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeperScope(sleeper);
    Controls<BenchControl> cams;
    NoWindow window;
    CountdownSpace space;
    space.shortMeasurements = bySpace ? 1 : 0;
    RecordingFiles files(cams, window, space);
    OverWriteMode = bySpace ? 1 : 0;
    OverWriteTime = 120;
    DiskReservedSpace = 1;
    double firstPrepareMs = 0;
    double prepareMs = 0;
    double listingMs = 0;
    std::size_t listed = 0;
    int refill = 0;
    for (auto _ : state) {
        // The recording that goes at this split: past the age limit, or the oldest.
        state.PauseTiming();
        WriteOld(
            cameraFolder / (std::to_string(200000 + refill) + ".avi"), now - 3 * 3600 - refill);
        ++refill;
        space.measurements = 0;
        UseOverWrite = 1;
        state.ResumeTiming();
        std::int32_t code = 0;
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(files.PrepareRecordingFile(0, code, 0));
        const auto t1 = std::chrono::steady_clock::now();
        listed = ListWithSizesAndTimes(cameraFolder);
        const auto t2 = std::chrono::steady_clock::now();
        if (refill == 1) {
            firstPrepareMs = Ms(t1 - t0);
        } else {
            prepareMs += Ms(t1 - t0);
            listingMs += Ms(t2 - t1);
        }
    }
    const double n = static_cast<double>(state.iterations() - 1);
    state.SetLabel(std::string(bySpace ? "by space" : "by age") + ", " + std::to_string(listed) +
        " files listed, " + std::to_string(sleeper.Waits().size() / state.iterations()) +
        " deleted a preparation");
    state.counters["first_prepare_ms"] = firstPrepareMs;
    if (n > 0) {
        state.counters["prepare_ms"] = prepareMs / n;
        state.counters["listing_ms"] = listingMs / n;
        state.counters["ratio"] = prepareMs / std::max(listingMs, 1e-9);
        state.counters["goal_20ms_met"] = prepareMs / n <= 20 ? 1 : 0;
    }
    fs::remove_all(folder);
}
// A fixed count, so that a brief run also measures the preparations that
// follow the first.
BENCHMARK(BM_PrepareWithRecycling)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// One tick over sixteen recording cameras that all split (a new file each),
// without the tick's pauses; baseline: the tick when none is due.
void BM_TimerTickSixteenCameras(benchmark::State& state)
{
    const fs::path folder = Scratch();
    SetUpCameras(folder, kCameras);
    rt::FakeSleeper sleeper;
    rt::ScopedSleeper sleeperScope(sleeper);
    Controls<BenchControl> cams;
    NoWindow window;
    DiskFreeSpaceOfFolder disks;
    NoSaveDialog dialog;
    UseOverWrite = 0;
    DiskReservedSpace = 0;
    Recording recording({cams, window, window, disks, dialog, {}});
    for (auto& c : cams.controls)
        c.recording = true;
    double splitMs = 0;
    double quietMs = 0;
    for (auto _ : state) {
        for (int row = 0; row < kCameras; ++row) {
            CamProp(row, AVIFileSize) = CamValue(std::int32_t {1});
            CamProp(row, AVIOpenFileDate) = CamValue(rt::DateText(rt::Now()).toStdString());
        }
        auto t0 = std::chrono::steady_clock::now();
        recording.timer.tmrRecording_Timer();
        auto t1 = std::chrono::steady_clock::now();
        for (int row = 0; row < kCameras; ++row)
            CamProp(row, AVIFileSize) = CamValue(std::int32_t {30});
        recording.timer.tmrRecording_Timer();
        auto t2 = std::chrono::steady_clock::now();
        splitMs += Ms(t1 - t0);
        quietMs += Ms(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["split_tick_ms"] = splitMs / n;
    state.counters["quiet_tick_ms"] = quietMs / n;
    state.counters["ratio"] = splitMs / std::max(quietMs, 1e-9);
    fs::remove_all(folder);
}
BENCHMARK(BM_TimerTickSixteenCameras)->Unit(benchmark::kMillisecond);

// One motion-timer tick over sixteen cameras in motion recordings, both
// outputs of each pulsing (a second on in a cycle of three, the clock a
// second on at every tick, the cycle-end waits not slept); baseline: the
// tick when no camera records.
void BM_MotionTickSixteenCameras(benchmark::State& state)
{
    const fs::path folder = Scratch();
    SetUpCameras(folder, kCameras);
    rt::FakeClock clock(rt::SystemClock().Now());
    rt::FakeSleeper sleeper(&clock);
    rt::ScopedClock clockScope(clock);
    rt::ScopedSleeper sleeperScope(sleeper);
    Controls<BenchControl> cams;
    NoWindow window;
    DiskFreeSpaceOfFolder disks;
    NoSaveDialog dialog;
    Recording recording({cams, window, window, disks, dialog, {}});
    for (int row = 0; row < kCameras; ++row) {
        // As the motion start leaves them: a cycle begun, the outputs armed.
        const auto r = static_cast<std::size_t>(row);
        Trigger1SwitchTime.at(r) = Trigger2SwitchTime.at(r) =
            rt::DateText(clock.Now()).toStdString();
        Trigger1Armed.at(r) = Trigger2Armed.at(r) = -1;
        CamProp(row, CtrlEnable) = CamValue(std::int32_t {1});
        CamProp(row, MotionDetectMode) = CamValue(std::int32_t {2});
        CamProp(row, AVIStartMode) = CamValue(std::int32_t {kStartMotion});
        for (const auto key : {Trigger1Enable, Trigger2Enable})
            CamProp(row, key) = CamValue(std::int32_t {1});
        for (const auto key : {Trigger1OnTime, Trigger2OnTime})
            CamProp(row, key) = CamValue(std::int32_t {1});
        for (const auto key : {Trigger1Interval, Trigger2Interval})
            CamProp(row, key) = CamValue(std::int32_t {3});
    }
    auto setRecording = [&](bool on) {
        for (auto& c : cams.controls)
            c.recording = on;
    };
    double motionMs = 0;
    double quietMs = 0;
    for (auto _ : state) {
        clock.AdvanceSeconds(1);
        for (int row = 0; row < kCameras; ++row)
            CamProp(row, LastMotionTime) = CamValue(rt::DateText(clock.Now()).toStdString());
        setRecording(true);
        auto t0 = std::chrono::steady_clock::now();
        recording.motion.tmrMotion_Timer();
        auto t1 = std::chrono::steady_clock::now();
        setRecording(false);
        recording.motion.tmrMotion_Timer();
        auto t2 = std::chrono::steady_clock::now();
        motionMs += Ms(t1 - t0);
        quietMs += Ms(t2 - t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["motion_tick_ms"] = motionMs / n;
    state.counters["quiet_tick_ms"] = quietMs / n;
    state.counters["ratio"] = motionMs / std::max(quietMs, 1e-9);
    fs::remove_all(folder);
}
BENCHMARK(BM_MotionTickSixteenCameras)->Unit(benchmark::kMillisecond);

std::vector<std::uint8_t> Frame(JpegCodec& codec, int i)
{
    Picture picture {320, 240, 3, {}};
    picture.pixels.resize(320 * 240 * 3);
    for (std::size_t p = 0; p < picture.pixels.size(); ++p)
        picture.pixels[p] = static_cast<std::uint8_t>(p * 7 + static_cast<std::size_t>(i) * 13);
    return codec.encode(picture, 70);
}

long FramesIn(const fs::path& folder)
{
    long frames = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        if (!e.is_regular_file())
            continue;
        const std::string command =
            "ffprobe -v error -select_streams v:0 -count_packets -show_entries "
            "stream=nb_read_packets -of csv=p=0 '" +
            e.path().string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        char line[64] = {};
        if (pipe && std::fgets(line, sizeof line, pipe))
            frames += std::strtol(line, nullptr, 10);
        if (pipe)
            ::pclose(pipe);
    }
    return frames;
}

// Sixteen cameras recording at 25 frames a second; one tick splits them
// all, with the tick's real pauses (500 ms after each stop, 100 ms after each
// start). Frames lost = frames fed minus frames in the files; baseline: the
// frames that arrived while a camera was between its stop and its start,
// which a split without the control's hold would lose.
void BM_SplitFramesLostSixteenCameras(benchmark::State& state)
{
    JpegCodec codec;
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 10; ++i)
        frames.push_back(Frame(codec, i));
    long lost = 0;
    long inGap = 0;
    for (auto _ : state) {
        const fs::path folder = Scratch();
        SetUpCameras(folder, kCameras);
        Controls<EngineControl> cams;
        NoWindow window;
        DiskFreeSpaceOfFolder disks;
        NoSaveDialog dialog;
        UseOverWrite = 0;
        DiskReservedSpace = 0;
        Recording recording({cams, window, window, disks, dialog, {}});
        std::atomic<bool> stop {false};
        std::atomic<long> fed {0};
        std::atomic<long> gap {0};
        for (auto& c : cams.controls)
            c.engine.onFrame(frames[0], std::chrono::system_clock::now());
        for (int row = 0; row < kCameras; ++row)
            recording.commands.CmdCameraCaptureVideoStart(static_cast<std::int16_t>(row), 0);
        std::thread camera([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int i = 1; !stop; ++i) {
                for (auto& c : cams.controls) {
                    if (!c.engine.isRecording())
                        ++gap;
                    c.engine.onFrame(frames[static_cast<std::size_t>(i) % frames.size()],
                        std::chrono::system_clock::now());
                    ++fed;
                }
                std::this_thread::sleep_until(start + i * 40ms);
            }
        });
        std::this_thread::sleep_for(500ms);
        for (int row = 0; row < kCameras; ++row)
            CamProp(row, AVIFileSize) = CamValue(std::int32_t {1});
        recording.timer.tmrRecording_Timer();
        std::this_thread::sleep_for(500ms);
        stop = true;
        camera.join();
        for (int row = 0; row < kCameras; ++row)
            recording.commands.CmdCameraCaptureVideoStop(static_cast<std::int16_t>(row));
        state.PauseTiming();
        lost += fed - FramesIn(folder);
        inGap += gap;
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["frames_lost_per_split"] = static_cast<double>(lost) / (n * kCameras);
    state.counters["frames_between_stop_and_start"] = static_cast<double>(inGap) / (n * kCameras);
    state.counters["ratio"] = static_cast<double>(lost) / std::max(1.0, static_cast<double>(inGap));
}
BENCHMARK(BM_SplitFramesLostSixteenCameras)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
