#pragma once
// Stand-ins for the list, the tools, the timers, the camera controls and the
// window that the life cycle and the dispatcher drive. Every call that
// matters lands in one log, so a test reads the order of what happened.

#include "CommandDispatcher.h"
#include "MainLifeCycle.h"
#include "MainWindowFakes.h"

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

struct FakeCamCommands : ICameraCommands {
    explicit FakeCamCommands(Log& l) : log(l) { }
    Log& log;
    std::int16_t probe = -1, check = -1;
    std::int32_t connectStatus = 0;
    std::map<int, std::string> user, stored;
    void Note(const std::string& what, int i)
    {
        log.push_back(what + "(" + std::to_string(i) + ")");
    }
    void CaptureVideoStop(int i) override { Note("CaptureVideoStop", i); }
    void SetTrigger1Output(int i, std::int32_t v) override
    {
        Note("Trigger1Output=" + std::to_string(v), i);
    }
    void SetTrigger2Output(int i, std::int32_t v) override
    {
        Note("Trigger2Output=" + std::to_string(v), i);
    }
    void SetLoginUserName(int i, const std::string& u) override { user[i] = u; }
    void SetLoginStoredPassword(int i, const std::string& p) override { stored[i] = p; }
    void Play(int i) override { Note("Play", i); }
    std::int16_t ProbeServer(int) override { return probe; }
    std::int32_t ConnectStatus(int) override { return connectStatus; }
    std::int16_t CheckConnection(int i) override
    {
        Note("CheckConnection", i);
        return check;
    }
};

// Logs Stop next to the other control calls.
struct LoggingCams : FakeCams {
    explicit LoggingCams(Log& l) : log(l) { }
    Log& log;
    void Stop(int i) override
    {
        FakeCams::Stop(i);
        log.push_back("Stop(" + std::to_string(i) + ")");
    }
    void SetMotionActions(int i, std::int32_t v) override
    {
        FakeCams::SetMotionActions(i, v);
        log.push_back("MotionActions=" + std::to_string(v) + "(" + std::to_string(i) + ")");
    }
};

struct FakeScratch : IScratchCamera {
    std::int16_t useProxy = 0;
    bool refuseProxy = false;  // a control that cannot use the proxy reads back 0
    std::string host, address;
    std::int32_t port = 0;
    void SetUseProxy(std::int16_t v) override { useProxy = refuseProxy ? 0 : v; }
    std::int16_t UseProxy() override { return useProxy; }
    void SetProxyServer(const std::string& h) override { host = h; }
    void SetProxyServerPort(std::int32_t p) override { port = p; }
    void SetServerAddress(const std::string& a) override { address = a; }
};

}  // namespace kestrum::test
