/*
 * Lets recording code run without cameras or a main window, while its files are real ones in a
 * temporary folder. The fakes note what they are told in public fields, and tests set other fields
 * to choose the answers or make a call fail. The fixture owns one of each fake and hands them to
 * the code under test by reference. Much of the program's state is global, so SetUp resets it
 * before a test adds its cameras with AddCameras; the fixture's members also install the clock and
 * the main window for as long as the test lives.
 */
#pragma once
// Fakes of the ports recording drives, and a fixture with a fresh camera
// table, a program folder, a fake clock and sleeper and scripted boxes.

#include "app/program/CamAccess.h"
#include "app/program/CamRecord.h"
#include "app/program/MainWindow.h"
#include "app/program/modGlobals.h"
#include "app/recording/LocalTime.h"
#include "app/recording/RecordingPorts.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RuntimeError.h"
#include "platform/ui/MsgBox.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrum::recording::test {

// A control as a small state machine: 0 is not connected, 1 is playing, 2 is recording. Play leads
// from 0 to 1, CaptureVideoStart to 2, CaptureVideoStop from 2 back to 1, and Stop to 0. No
// recording file is written, so a test that needs one makes it with WriteFile.
class FakeLiveControl final : public ILiveControl {
public:
    std::int32_t PlayState() override { return failPlayState ? Fail() : state; }
    // `reportsRecording` lets a test have a control that says it records while its play state is
    // still 1.
    bool IsRecording() override { return state == 2 || reportsRecording; }
    std::int32_t AVIFileBytes() override { return bytes; }
    std::string AVIFileName() override { return aviFileName; }
    void SetAVIFileName(const std::string& path) override { aviFileName = path; }
    void CaptureVideoStart() override
    {
        calls.push_back("CaptureVideoStart");
        state = 2;
        bytes = 0;
        // Kept apart from `aviFileName`, which a later preparation may replace.
        started.push_back(aviFileName);
    }
    void CaptureVideoStop() override
    {
        calls.push_back("CaptureVideoStop");
        // Only a recording control falls back to playing; one in state 0 stays unconnected.
        if (state == 2)
            state = 1;
        reportsRecording = false;
    }
    void Play() override
    {
        calls.push_back("Play");
        // Playing a control that already records must not take it out of state 2.
        if (state == 0)
            state = 1;
    }
    void Stop() override
    {
        calls.push_back("Stop");
        state = 0;
    }
    void SetLoginUserName(const std::string& user) override { loginUser = user; }
    void SetLoginStoredPassword(const std::string& stored) override { loginStored = stored; }
    void SetNotifyID(std::int32_t id) override { notifyId = id; }
    std::string EMailImageFile() override { return eMailImageFile; }
    void SetEMailImageFile(const std::string& path) override { eMailImageFile = path; }
    void CaptureFrame(const std::string& path) override
    {
        // Raises before the path is noted, so `captures` holds accepted requests only.
        if (failCapture)
            Fail();
        captures.push_back(path);
    }
    // Any number other than 1 means the second output.
    std::int32_t TriggerOutput(int output) override { return output == 1 ? out1 : out2; }
    void SetTriggerOutput(int output, std::int32_t on) override
    {
        (output == 1 ? out1 : out2) = on;
        calls.push_back("Trigger" + std::to_string(output) + "=" + std::to_string(on));
    }

    // Declared to return a number, though it never returns, so that PlayState can use it as one
    // branch of its conditional expression.
    [[noreturn]] static std::int32_t Fail() { rt::Raise(5, "the control refused"); }

    std::int32_t state = 1;
    bool reportsRecording = false;
    bool failPlayState = false;
    bool failCapture = false;
    std::int32_t bytes = 0;
    std::string aviFileName;
    std::string eMailImageFile;
    std::string loginUser;
    std::string loginStored;
    std::int32_t notifyId = -1;
    std::int32_t out1 = 0;
    std::int32_t out2 = 0;
    std::vector<std::string> calls;
    std::vector<std::string> started;
    std::vector<std::string> captures;
};

class FakeLiveControls final : public ILiveControls {
public:
    ILiveControl& cam(int ctrlIndex) override
    {
        // The code under test gets a subscript error for an index outside 0 to 15. The operator
        // below is for tests and does not check.
        if (ctrlIndex < 0 || ctrlIndex > 15)
            rt::Raise(rt::kErrSubscript);
        return controls[static_cast<std::size_t>(ctrlIndex)];
    }
    FakeLiveControl& operator[](int i) { return controls[static_cast<std::size_t>(i)]; }
    std::array<FakeLiveControl, 16> controls;
};

// The main window as recording writes into it; timer1, which the floor's
// guard switches, through the installed main window.
class FakeMainSurface final : public IMainWindowSurface, private IMainWindow {
public:
    // SetMainWindow hands back the window installed before, which the destructor installs again.
    // `previous_` is declared last, so the other fields already exist when this object becomes the
    // main window.
    FakeMainSurface() : previous_(SetMainWindow(this)) { }
    ~FakeMainSurface() override { SetMainWindow(previous_); }
    // A copy would put the previous window back a second time when it is destroyed.
    FakeMainSurface(const FakeMainSurface&) = delete;
    FakeMainSurface& operator=(const FakeMainSurface&) = delete;

    void SetStatusText(const std::string& text) override { status.push_back(text); }
    // Keeps the last icon of each row; an empty map means that no icon was set.
    void SetListIcon(int row, int icon) override { icons[row] = icon; }
    int SelectedRow() override { return selected; }
    void SetToolEnabled(const std::string& key, bool enabled) override { tools[key] = enabled; }
    void SetTimerEnabled(MainTimer timer, bool enabled) override
    {
        // Switches of other timers are dropped; `timer1` keeps the order of its own.
        if (timer == MainTimer::timer1)
            timer1.push_back(enabled);
    }

    std::vector<std::string> status;
    std::map<int, int> icons;
    int selected = -1;
    std::map<std::string, bool> tools;
    std::vector<bool> timer1;

private:
    IMainWindow* previous_;
};

class FakeCameraView final : public ICameraViewNotices {
public:
    bool Visible() override { return visible; }
    void DiskSpaceFull(std::int32_t iIndex) override { diskFull.push_back(iIndex); }
    void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo) override
    {
        openFail.push_back({iIndex, ErrorNo});
    }
    bool visible = false;
    std::vector<int> diskFull;
    std::vector<std::pair<int, int>> openFail;
};

// Free bytes by folder prefix; a folder without an entry gets `otherwise`.
class FakeFreeSpace final : public IFreeSpace {
public:
    std::optional<double> DiskFreeSpace(const std::string& folder) override
    {
        // Counted before an answer is chosen, so scripted and failing measurements count too.
        ++measurements;
        // A function set by the test goes before the table and can change its answer from call to
        // call, for instance to free space after a deletion.
        if (perMeasurement)
            return perMeasurement(folder);
        // The map is sorted, so a shorter prefix comes first and wins: with entries for "/t/rec"
        // and "/t/rec/Cam1", the folder "/t/rec/Cam1" gets the answer of "/t/rec".
        for (const auto& [prefix, bytes] : byPrefix)
            if (folder.rfind(prefix, 0) == 0)
                return bytes;
        return otherwise;
    }
    std::map<std::string, std::optional<double>> byPrefix;
    std::optional<double> otherwise = 1e12;
    std::function<std::optional<double>(const std::string&)> perMeasurement;
    int measurements = 0;
};

class FakeSaveDialog final : public ISaveCaptureDialog {
public:
    std::optional<std::string> ShowSave(const std::string& initDir, const std::string& title,
        const std::string& filter, int flags) override
    {
        shown.push_back(initDir + "|" + title + "|" + filter + "|" + std::to_string(flags));
        if (!answers.empty()) {
            // Copied out before the erase destroys the element. An empty entry is a cancelled
            // dialog and uses up its turn like any other.
            std::optional<std::string> next = answers.front();
            answers.erase(answers.begin());
            return next;
        }
        return answer;
    }
    // Given first, one a dialog; then `answer` every time.
    std::vector<std::optional<std::string>> answers;
    std::optional<std::string> answer;
    std::vector<std::string> shown;
};

// 14 December 2026, 09:05:03 local time.
inline DATE Dec14At(int hour, int minute, int second)
{
    return rt::Combine(rt::DateSerial(2026, 12, 14), rt::TimeSerial(hour, minute, second));
}

class RecordingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolder = dir.path().toStdString();
        // These globals outlive a test, so values left by an earlier one would otherwise decide
        // this one. Derived fixtures call this SetUp before they add cameras or change options.
        CamTable = {};
        InitCamProperties();
        NumOfCamera = 0;
        UseOverWrite = 0;
        OverWriteMode = 0;
        DiskReservedSpace = 0;
        OverWriteTime = 0;
        KeepMotionFile = 0;
        DiskFullCount = 0;
        Trigger1SwitchTime = {};
        Trigger2SwitchTime = {};
        Trigger1Armed = {};
        Trigger2Armed = {};
        LanguageTable.reset();
    }

    // Adds camera rows with their defaults, control k for row k, recording
    // into <program folder>/rec.
    void AddCameras(int count)
    {
        // `count` is the total wanted, not the number to add: after AddCameras(2), AddCameras(3)
        // adds row 2 only.
        for (int row = NumOfCamera; row < count; ++row) {
            for (int j = 0; j < kNumProperties; ++j)
                PutNewSetting(
                    static_cast<std::int16_t>(row), static_cast<std::int16_t>(j), CamValue());
            // Set after the loop over all properties, which would otherwise overwrite these values
            // with defaults.
            CamProp(row, CtrlIndex) = CamValue(std::int32_t {row});
            CamProp(row, SysName) = CamValue("Cam" + std::to_string(row));
            CamProp(row, SysIPAddress) = CamValue("127.0.0." + std::to_string(row + 1));
            CamProp(row, AVIFilePath) = CamValue(Folder("rec"));
        }
        NumOfCamera = static_cast<std::int16_t>(count);
    }

    std::string Folder(const std::string& rel) const
    {
        return dir.filePath(QString::fromStdString(rel)).toStdString();
    }

    // Writes a file of `bytes` bytes dated at a local date.
    static void WriteFile(const std::string& path, DATE modified, std::size_t bytes = 10)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, closed at the end of this statement. Data flushed after the
        // time is set below would change the file's date again.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            MomentOf(modified).time_since_epoch())
                            .count();
        timespec times[2];
        // Whole seconds and the rest in nanoseconds: 1250 ms becomes 1 s and 250000000 ns. Access
        // and modification time get the same value. The split expects dates from 1970 on, as a
        // negative rest is no valid nanosecond count.
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ms / 1000);
        times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(ms % 1000) * 1000000;
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    static std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        if (!std::filesystem::exists(folder))
            return names;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // A directory iterator promises no order, so names are sorted to make results comparable.
        // Subfolders are listed by name but not entered.
        std::sort(names.begin(), names.end());
        return names;
    }

    QTemporaryDir dir;
    // Declared before the sleeper and the scopes that refer to it, so it is built before them and
    // destroyed after them.
    rt::FakeClock clock {Dec14At(9, 5, 3)};
    rt::FakeSleeper sleeper {&clock};
    rt::ScopedClock clockScope {clock};
    rt::ScopedSleeper sleeperScope {sleeper};
    kui::ScriptedMessageBoxes boxes;
    FakeLiveControls cams;
    FakeMainSurface main;
    FakeCameraView view;
    FakeFreeSpace disks;
    FakeSaveDialog saveDialog;
};

}  // namespace kestrum::recording::test
