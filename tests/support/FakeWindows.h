/*
 * Stands in for three program services and lets a test steer them through public fields. Each
 * constructor installs its object and keeps the one it replaces, and the destructor puts that one
 * back, so nested fakes of one kind must end in reverse order. Program calls then change the
 * fields, add to a log or both, and the test reads these afterwards.
 */
#pragma once
// The main window and the camera view as the subsystems see them
// (app/program/MainWindow.h), and the pending-messages service, as fakes
// that install themselves while they live and log every call in order:
// "UpdateCamInfo(2)", "SetRowIcon(0,1)", "timer1 off", "DoEvents", ...

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/program/MainWindow.h"
#include "app/program/ProgramServices.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::testing {

// Cell texts, tool enabling and the dirty flag are stored without a log entry, and the queries
// leave none either; tests check those through the fields.
class FakeMainWindow final : public IMainWindow {
public:
    // previous_ is declared last, so the log and the maps are already built when the program can
    // first reach this object.
    FakeMainWindow() : previous_(SetMainWindow(this)) { }
    ~FakeMainWindow() override { SetMainWindow(previous_); }
    FakeMainWindow(const FakeMainWindow&) = delete;
    FakeMainWindow& operator=(const FakeMainWindow&) = delete;

    std::vector<std::string> log;
    bool configDirty = false;
    bool succeed = false;
    bool initialising = false;
    // Follows SelectRow, and a test may also set it directly to choose what SelectedRow answers.
    int selectedRow = -1;
    // Makes UpdateCamInfo raise runtime error 5, to test how its callers cope.
    bool updateCamInfoRaises = false;
    std::string statusNotice;
    // Holds the latest icon of each row, while the log keeps the whole sequence of changes.
    std::map<int, int> rowIcons;
    // Keyed by {row, column}; a later text for the same cell replaces the earlier one.
    std::map<std::pair<int, int>, std::string> cells;
    std::map<std::string, int> toolChecked;
    std::map<std::string, bool> toolEnabled;
    // A timer has no entry until the program first switches it, so a test can tell "never touched"
    // from "off" with find or count.
    std::map<MainTimer, bool> timers;

    void UpdateCamInfo(std::int16_t i) override
    {
        // Noted before the raise, so an attempt that fails is still in the log.
        Note("UpdateCamInfo", i);
        if (updateCamInfoRaises)
            rt::Raise(5, "the camera did not answer");
    }
    void RefreshAllCameras() override { log.push_back("RefreshAllCameras"); }
    void CmdCameraProperty() override { log.push_back("CmdCameraProperty"); }
    void BuildCameraList(std::int16_t flag) override { Note("BuildCameraList", flag); }
    void CmdCameraCaptureVideoStart(int clickIndex, int startMode) override
    {
        log.push_back("CmdCameraCaptureVideoStart(" + std::to_string(clickIndex) + "," +
            std::to_string(startMode) + ")");
    }
    void HandleStopRecording(int i) override { Note("HandleStopRecording", i); }
    void HandleOpenAviFileFail(int i) override { Note("HandleOpenAviFileFail", i); }
    void HandleCapture(int i) override { Note("HandleCapture", i); }
    void ShowCameraEnabled(int row) override { Note("ShowCameraEnabled", row); }

    bool ConfigDirty() override { return configDirty; }
    void SetConfigDirty(bool dirty) override { configDirty = dirty; }
    bool Succeed() override { return succeed; }
    bool Initialising() override { return initialising; }

    void SetStatusNotice(const std::string& text) override
    {
        statusNotice = text;
        log.push_back("StatusNotice=" + text);
    }
    int SelectedRow() override { return selectedRow; }
    void SelectRow(int row) override
    {
        selectedRow = row;
        Note("SelectRow", row);
    }
    void SetRowIcon(int row, int icon) override
    {
        rowIcons[row] = icon;
        log.push_back("SetRowIcon(" + std::to_string(row) + "," + std::to_string(icon) + ")");
    }
    void SetCellText(int row, int column, const std::string& text) override
    {
        cells[{row, column}] = text;
    }
    void SetToolChecked(const std::string& key, int state) override
    {
        toolChecked[key] = state;
        log.push_back(key + " checked=" + std::to_string(state));
    }
    void SetToolEnabled(const std::string& key, bool enabled) override
    {
        toolEnabled[key] = enabled;
    }
    void SetTimerEnabled(MainTimer timer, bool enabled) override
    {
        timers[timer] = enabled;
        log.push_back(std::string(TimerName(timer)) + (enabled ? " on" : " off"));
    }
    void ShowWindow() override { log.push_back("Show"); }

    // Gives the names used in the log, such as "tmrStop off"; "?" is left for a value outside the
    // four cases.
    static const char* TimerName(MainTimer t)
    {
        switch (t) {
        case MainTimer::timer1:
            return "timer1";
        case MainTimer::tmrMotion:
            return "tmrMotion";
        case MainTimer::tmrRecording:
            return "tmrRecording";
        case MainTimer::tmrStop:
            return "tmrStop";
        }
        return "?";
    }

private:
    // The inner parentheses make a std::string first; without them, what + "(" would try to add
    // two pointers and not compile.
    void Note(const char* what, int i) { log.push_back(what + ("(" + std::to_string(i) + ")")); }
    IMainWindow* previous_;
};

// Its log is separate from the main window's, so the order of calls between the two windows can't
// be read from them.
class FakeCamView final : public ICamView {
public:
    FakeCamView() : previous_(SetCamView(this)) { }
    ~FakeCamView() override { SetCamView(previous_); }
    FakeCamView(const FakeCamView&) = delete;
    FakeCamView& operator=(const FakeCamView&) = delete;

    std::vector<std::string> log;
    bool visible = false;
    void DiskSpaceFull(int i) override
    {
        log.push_back("DiskSpaceFull(" + std::to_string(i) + ")");
    }
    void HandleOpenAviFileFail(int i, int errorNo) override
    {
        log.push_back(
            "HandleOpenAviFileFail(" + std::to_string(i) + "," + std::to_string(errorNo) + ")");
    }
    bool Visible() override { return visible; }

private:
    ICamView* previous_;
};

// DoEvents that only counts, or logs into a given log, or runs a hook.
class FakePendingMessages final : public IPendingMessages {
public:
    // With a null log the calls are just counted. A log that is given must outlive this object;
    // passing FakeMainWindow's log shows where DoEvents fell among the window calls.
    explicit FakePendingMessages(std::vector<std::string>* log = nullptr)
        : log_(log), previous_(SetPendingMessages(this))
    {
    }
    ~FakePendingMessages() override { SetPendingMessages(previous_); }
    FakePendingMessages(const FakePendingMessages&) = delete;
    FakePendingMessages& operator=(const FakePendingMessages&) = delete;

    int count = 0;
    // Runs inside DoEvents, after the count and the log entry, so a test can change state while
    // program code waits in a loop. A hook that acts when count is 3 acts during the third call.
    std::function<void()> hook;
    void DoEvents() override
    {
        ++count;
        if (log_)
            log_->push_back("DoEvents");
        if (hook)
            hook();
    }

private:
    std::vector<std::string>* log_;
    IPendingMessages* previous_;
};

}  // namespace kestrum::testing
