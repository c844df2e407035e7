#pragma once
// Stand-ins for the list, the tools, the timers and the
// window that the life cycle and the dispatcher drive. Every call that
// matters lands in one log, so a test reads the order of what happened.

#include "app/mainwindow/CommandDispatcher.h"
#include "app/mainwindow/MainLifeCycle.h"
#include "app/program/MainWindow.h"
#include "platform/ui/Screen.h"
#include "tests/app/mainwindow/MainWindowFakes.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrum::test {

using Log = std::vector<std::string>;

struct FakeExplorer : IExplorer {
    explicit FakeExplorer(Log& l) : log(l) { }
    Log& log;
    std::vector<int> icons;
    std::map<std::pair<int, int>, std::string> cells;
    int selected = -1;
    // The rows stay, without icons, as a rebuild would bring them back.
    void ClearItems() override
    {
        log.push_back("ClearItems");
        std::fill(icons.begin(), icons.end(), -1);
    }
    void ClearColumns() override { log.push_back("ClearColumns"); }
    void ClearFolders() override { }
    void AddColumn(const std::string&, bool, std::int32_t) override { }
    void AddRootFolder(const std::string&) override { }
    bool HasCurrentFolder() override { return true; }
    void AddItem(const std::string&, int icon) override { icons.push_back(icon); }
    void SetCell(int row, int column, const std::string& text) override
    {
        cells[{row, column}] = text;
    }
    int Icon(int row) override { return icons.at(static_cast<std::size_t>(row)); }
    void SetIcon(int row, int icon) override { icons.at(static_cast<std::size_t>(row)) = icon; }
    int SelectedRow() override { return selected; }
    void Refresh() override { log.push_back("Refresh"); }
};

struct FakeTools : IToolStates, IToolReader {
    std::map<std::string, bool> enabled;
    std::map<std::string, int> checked;
    std::map<std::string, bool> visible;
    std::set<std::string> missing;  // keys the layout lacks
    void SetEnabled(const std::string& key, bool on) override { enabled[key] = on; }
    void SetChecked(const std::string& key, int state) override { checked[key] = state; }
    int Checked(const std::string& key) override
    {
        if (missing.count(key))
            throw std::runtime_error("no tool " + key);
        return checked.count(key) ? checked[key] : 0;
    }
    void SetVisible(const std::string& key, bool on) override { visible[key] = on; }
};

struct FakeTimers : IMainTimers {
    explicit FakeTimers(Log& l) : log(l) { }
    Log& log;
    std::map<MainTimer, bool> on;
    static const char* Name(MainTimer t)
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
    void SetEnabled(MainTimer t, bool enabled) override
    {
        on[t] = enabled;
        log.push_back(std::string(Name(t)) + (enabled ? " on" : " off"));
    }
    bool Enabled(MainTimer t) override { return on[t]; }
};

// What the floor's guards switch, timer1 (through the installed main window)
// and the mouse pointer, lands in the same log while this lives.
class GuardedSwitches final : public IMainWindow, public kui::MousePointerService {
public:
    GuardedSwitches(FakeTimers& timers, Log& log)
        : timers_(timers),
          log_(log),
          previousWindow_(SetMainWindow(this)),
          previousPointer_(kui::SetMousePointerService(this))
    {
    }
    ~GuardedSwitches() override
    {
        SetMainWindow(previousWindow_);
        kui::SetMousePointerService(previousPointer_);
    }
    GuardedSwitches(const GuardedSwitches&) = delete;
    GuardedSwitches& operator=(const GuardedSwitches&) = delete;

    void SetTimerEnabled(MainTimer timer, bool enabled) override
    {
        timers_.SetEnabled(timer, enabled);
    }
    void Apply(int pointer) override
    {
        log_.push_back(pointer == vbHourglass ? "Hourglass"
                : pointer == vbDefault        ? "Default pointer"
                                              : "Pointer " + std::to_string(pointer));
    }

private:
    FakeTimers& timers_;
    Log& log_;
    IMainWindow* previousWindow_;
    kui::MousePointerService* previousPointer_;
};

// The controls with their calls in the test's log.
using LoggingCams = FakeCams;

}  // namespace kestrum::test
