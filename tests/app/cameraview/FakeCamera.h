/*
 * Stands in for a camera control, the camera table, proxy settings, sleeper, clock, main window
 * and language texts, so view and refresh code can run with no server or window. A test fills
 * public fields, passes the fakes in through their interfaces, then reads the same fields to see
 * what was done. FakeCam draws its answers from its FakeServer at the moment of each call, so a
 * change between two calls shows in the second. Its call log gives the order of the logged steps,
 * while the plain setters just keep their last value. The fakes share no state with each other.
 */
#pragma once
// Fakes of the camera control and of the program state that the camera
// view and the camera refresh use. The camera fake answers like a server
// that is there (or not) and keeps the control's login and play state.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/cameraview/CamControl.h"
#include "app/cameraview/CameraView.h"
#include "app/cameraview/ViewServices.h"

namespace kestrum::testing {

// What the pretended server would report. FakeCam reads these fields afresh on each query, so a
// test may edit them before or between calls.
struct FakeServer {
    std::map<std::string, std::string> config {
        {"SysAdminID", "admin"}, {"SysAdminPassword", "s3cret"}, {"SysLocation", "Gate"}};
    std::string fw = "4.12", hw = "B1", rom = "R7", name = "Front Door", model = "KS-400",
                mac = "0.17.34.51.68.85";
    // When false, GetDateTime returns 0 and leaves its output arguments as the caller had them.
    bool clockReadable = true;
    int year = 2003, month = 6, day = 17, hour = 9, minute = 5, second = 3;
    // Reported by DataRate() while the camera plays or records; a stopped camera reports 0
    // instead.
    double dataRate = 12.5;
};

// Play state moves between 0 (stopped), 1 (playing) and 2 (playing and recording) through Play,
// Stop and the two CaptureVideo calls. The 16-bit answers follow the convention of -1 for true and
// 0 for false.
class FakeCam : public cameraview::CamControl {
public:
    // Probe answers in order; the last one repeats.
    std::vector<bool> probeAnswers {true};
    FakeServer server;
    std::string version = "4.10";
    std::int32_t playState = 0;
    std::int32_t connectStatus = 0;
    // Lets a test hold the status at a value the code under test cannot change: SetConnectStatus
    // still stores and logs its value, but ConnectStatus() keeps returning this one until it is
    // reset.
    std::optional<std::int32_t> reportsStatus;  // what ConnectStatus reads, whatever was set
    std::int16_t checkConnection = -1;
    // When false, UseProxy() reads 0 even after SetUseProxy(-1), like a control that refuses the
    // setting; useProxy still shows what was asked for.
    bool proxyAccepted = true;

    // What the control was given.
    std::vector<std::string> calls;
    std::string address, mac, user, storedPassword, plainPassword, proxyHost;
    std::int16_t useProxy = 0;
    // Fields that start at -1 let a test tell a setter that was not called from one called with 0.
    std::int32_t proxyPort = 0, rotation = -1, viewWidth = 0, viewHeight = 0, connectMode = -1,
                 loginMode = -1;
    // Counts the probes made so far and so also picks the next entry of probeAnswers.
    int probes = 0;
    std::int32_t mirror = 0, motionActions = -1, notifyId = -1, trigger1 = 0, trigger2 = 0;
    std::string emailImageFile, frameFile;

    std::string ControlVersion() override { return version; }
    std::int32_t ConnectStatus() override { return reportsStatus.value_or(connectStatus); }
    void SetConnectStatus(std::int32_t v) override
    {
        connectStatus = v;
        // The value is part of the entry, for example "ConnectStatus=2", so a test can check the
        // sequence of statuses; most other entries carry just the name.
        calls.push_back("ConnectStatus=" + std::to_string(v));
    }
    void SetConnectMode(std::int32_t v) override
    {
        connectMode = v;
        calls.push_back("ConnectMode");
    }
    std::int16_t UseProxy() override { return proxyAccepted ? useProxy : 0; }
    void SetUseProxy(std::int16_t v) override { useProxy = v; }
    void SetProxyServer(const std::string& h) override { proxyHost = h; }
    void SetProxyServerPort(std::int32_t p) override { proxyPort = p; }
    void SetServerAddress(const std::string& a) override
    {
        address = a;
        calls.push_back("ServerAddress");
    }
    void SetServerMACAddress(const std::string& m) override { mac = m; }
    std::int16_t CheckConnection() override
    {
        calls.push_back("CheckConnection");
        return checkConnection;
    }
    std::int16_t ProbeServer() override
    {
        // The index stops at the last entry: with answers {true, false} the probes use entries 0,
        // 1, 1 and so return -1, 0, 0. probeAnswers must hold at least one entry, because size() -
        // 1 wraps round on an empty vector.
        const std::size_t at =
            std::min<std::size_t>(static_cast<std::size_t>(probes), probeAnswers.size() - 1);
        ++probes;
        calls.push_back("ProbeServer");
        return probeAnswers[at] ? -1 : 0;
    }
    void SetLoginMode(std::int32_t v) override
    {
        loginMode = v;
        calls.push_back("LoginMode");
    }
    void SetLoginUserName(const std::string& u) override { user = u; }
    void SetLoginPlainPassword(const std::string& p) override { plainPassword = p; }
    void SetLoginStoredPassword(const std::string& p) override { storedPassword = p; }
    void Play() override
    {
        // Playing starts at 1 from any state, so a call during recording also ends the recording
        // state.
        playState = 1;
        calls.push_back("Play");
    }
    void Stop() override
    {
        // Goes straight to 0 even from recording. No "CaptureVideoStop" is logged here, so the log
        // shows whether the caller ended the recording itself before stopping.
        playState = 0;
        calls.push_back("Stop");
    }
    std::int32_t PlayState() override { return playState; }
    double DataRate() override { return playState != 0 ? server.dataRate : 0; }
    std::int32_t Rotation() override { return rotation; }
    void SetRotation(std::int32_t d) override { rotation = d; }
    std::int32_t Mirror() override { return mirror; }
    void SetMirror(std::int32_t on) override { mirror = on; }
    void SetNotifyID(std::int32_t id) override { notifyId = id; }
    void SetEMailImageFile(const std::string& path) override { emailImageFile = path; }
    // The control records only while it plays.
    void CaptureVideoStart() override
    {
        // Logged before the state check, so an attempt on a stopped camera is still visible though
        // it changes nothing.
        calls.push_back("CaptureVideoStart");
        if (playState == 1)
            playState = 2;
    }
    void CaptureVideoStop() override
    {
        calls.push_back("CaptureVideoStop");
        // Ending a recording falls back to playing, not to stopped; in states 0 and 1 the call is
        // logged and otherwise ignored.
        if (playState == 2)
            playState = 1;
    }
    bool IsRecording() override { return playState == 2; }
    void CaptureFrame(const std::string& path) override
    {
        frameFile = path;
        calls.push_back("CaptureFrame");
    }
    void SetMotionActions(std::int32_t actions) override { motionActions = actions; }
    std::int32_t Trigger1Output() override { return trigger1; }
    void SetTrigger1Output(std::int32_t on) override { trigger1 = on; }
    std::int32_t Trigger2Output() override { return trigger2; }
    void SetTrigger2Output(std::int32_t on) override { trigger2 = on; }
    void SetViewWidth(std::int32_t w) override { viewWidth = w; }
    void SetViewHeight(std::int32_t h) override { viewHeight = h; }
    std::int16_t GetConfig() override
    {
        // Succeeds whatever the server fields hold. GetConfigString does not depend on it, so a
        // test that cares whether the configuration was fetched first must look for this entry in
        // the log.
        calls.push_back("GetConfig");
        return -1;
    }
    std::string GetConfigString(const std::string& key) override
    {
        const auto it = server.config.find(key);
        // An unknown key gives an empty text rather than an error; erase a key from server.config
        // to test a value the server does not supply.
        return it == server.config.end() ? std::string() : it->second;
    }
    std::int16_t GetDateTime(std::int16_t& s, std::int16_t& mi, std::int16_t& h, std::int16_t& d,
        std::int16_t& mo, std::int16_t& wd, std::int16_t& y) override
    {
        // Leaves before any output is written, so a caller that ignores the result goes on with
        // its own old values.
        if (!server.clockReadable)
            return 0;
        s = static_cast<std::int16_t>(server.second);
        mi = static_cast<std::int16_t>(server.minute);
        h = static_cast<std::int16_t>(server.hour);
        d = static_cast<std::int16_t>(server.day);
        mo = static_cast<std::int16_t>(server.month);
        // The weekday is fixed and not worked out from the date; changing server.day does not
        // change it.
        wd = 2;
        y = static_cast<std::int16_t>(server.year);
        return -1;
    }
    // The index is ignored, since there is one set of Info answers.
    void SetInfoIndex(std::int32_t) override { }
    std::string InfoFWVersion() override { return server.fw; }
    std::string InfoHWVersion() override { return server.hw; }
    std::string InfoROMVersion() override { return server.rom; }
    std::string InfoServerName() override { return server.name; }
    std::string InfoServerModel() override { return server.model; }
    std::string InfoMACAddress() override { return server.mac; }
};

// Camera table rows as maps of texts; numbers are parsed from the text.
class FakeRecords : public cameraview::CameraRecords {
public:
    // The row number is the position in this vector, from 0, and each map is keyed by property
    // name. The methods use at() for the row, so a negative or too large row throws
    // std::out_of_range.
    std::vector<std::map<std::string, std::string>> rows;
    int NumOfCamera() const override { return static_cast<int>(rows.size()); }
    // Unlike Number, this needs the property to be present: std::stoi throws on the empty text
    // that Text gives for a missing one.
    int CtrlIndex(int row) const override { return std::stoi(Text(row, "CtrlIndex")); }
    std::string Text(int row, const std::string& p) const override
    {
        const auto& r = rows.at(static_cast<std::size_t>(row));
        const auto it = r.find(p);
        return it == r.end() ? std::string() : it->second;
    }
    double Number(int row, const std::string& p) const override
    {
        const std::string t = Text(row, p);
        // A missing or empty property counts as 0, and "180" gives 180.0. Text that does not begin
        // with a number makes std::stod throw.
        return t.empty() ? 0.0 : std::stod(t);
    }
    void SetText(int row, const std::string& p, const std::string& v) override
    {
        rows.at(static_cast<std::size_t>(row))[p] = v;
    }
    void SetInt16(int row, const std::string& p, std::int16_t v) override
    {
        rows.at(static_cast<std::size_t>(row))[p] = std::to_string(v);
    }
    void SetInt32(int row, const std::string& p, std::int32_t v) override
    {
        rows.at(static_cast<std::size_t>(row))[p] = std::to_string(v);
    }
    void SetBool(int row, const std::string& p, bool v) override
    {
        // True is stored as "-1", so Number reads a set flag as -1 and not as 1.
        rows.at(static_cast<std::size_t>(row))[p] = v ? "-1" : "0";
    }
    void AddCamera(int ctrlIndex, const std::string& address, int ctrlEnable = 1)
    {
        // Appends one row, so its row number is the old row count, whatever ctrlIndex is; passing
        // a ctrlIndex that differs from it shows up code that mixes the two. The old name, the
        // zero MAC address and the "never read" text are recognisable starting values, so a test
        // can see which properties a refresh has replaced.
        rows.push_back({{"CtrlIndex", std::to_string(ctrlIndex)}, {"SysIPAddress", address},
            {"SysMACAddress", "0.0.0.0.0.0"}, {"CtrlEnable", std::to_string(ctrlEnable)},
            {"LoginUser", "operator"}, {"LoginPassword", "stored-digest"}, {"RotateAngle", "180"},
            {"SysName", "old name"}, {"SysRealTimeData", "never read"}});
    }
};

// Holds the proxy settings in plain fields. The code under test can change the flag, which is off
// at first, but the interface gives it no way to set host or port here.
class FakeProxy : public cameraview::ProxyOptions {
public:
    std::int16_t flag = 0;
    std::string host = "proxy.local";
    std::int32_t port = 3128;
    std::int16_t ProxyFlag() const override { return flag; }
    void SetProxyFlag(std::int16_t v) override { flag = v; }
    std::string ProxyHost() const override { return host; }
    std::int32_t ProxyPort() const override { return port; }
};

// Returns at once and notes each requested pause in milliseconds, so a test can check the number,
// length and order of the waits without spending the time.
class RecordingSleeper : public cameraview::Sleeper {
public:
    std::vector<int> pauses;
    void Sleep(int ms) override { pauses.push_back(ms); }
};

// Time stands still until the test changes it. The two texts are independent: setting now does not
// alter time, so a test that moves the clock must set both.
class FixedClock : public cameraview::Clock {
public:
    std::string now = "2026/12/17 4:30:00";
    std::string time = "4:30:00";
    std::string NowText() override { return now; }
    std::string TimeText() override { return time; }
};

// ActiveCamera, CommandBusy and what the view asks of the main window.
class FakeViewGlobals : public cameraview::ViewGlobals {
public:
    int active = 0;
    // Read by CommandBusy and written by SetCommandBusy, so a test can set it beforehand to act as
    // a command already running.
    bool busy = false;
    // Counts the calls only; ClearStatusNotice leaves statusNotice as it is, so check this counter
    // and not an empty text.
    int statusCleared = 0;
    int listShown = 0;
    int ActiveCamera() const override { return active; }
    void SetActiveCamera(int row) override { active = row; }
    bool CommandBusy() const override { return busy; }
    void ClearStatusNotice() override { ++statusCleared; }
    void ShowMainWindowList() override { ++listShown; }

    // The main window's side, as the view left it.
    int selectedRow = -1;
    // Holds the last icon given to each row; a row that was not touched has no entry, though
    // reading it with [] creates one with 0.
    std::map<int, int> icons;
    std::map<int, std::string> statusCells;
    std::string statusNotice = "earlier notice";
    bool hourglass = false;
    // Both settings count, so one set followed by one release gives 2, and a test can tell that
    // from a flag that was not touched at all.
    int busySets = 0, hourglassSets = 0;
    bool configDirty = false;
    // Keyed by row and then output, so the two outputs of one camera are kept apart.
    std::map<std::pair<int, int>, std::int16_t> armed;
    std::int32_t useOverWrite = 1;
    // Whether the busy flag and the wait pointer were held at each box.
    std::vector<std::pair<bool, bool>> heldAtBox;

    // Kept apart from active: selecting a list row does not change the active camera, which moves
    // through SetActiveCamera.
    void SelectListRow(int row) override { selectedRow = row; }
    void SetListIcon(int row, int icon) override { icons[row] = icon; }
    void SetStatusCells(int row, const std::string& text) override { statusCells[row] = text; }
    void SetStatusNotice(const std::string& text) override { statusNotice = text; }
    void SetCommandBusy(bool b) override
    {
        busy = b;
        ++busySets;
    }
    void SetHourglass(bool on) override
    {
        hourglass = on;
        ++hourglassSets;
    }
    void SetConfigDirty() override { configDirty = true; }
    void SetTriggerArmed(int row, int output, std::int16_t a) override { armed[{row, output}] = a; }
    void SetUseOverWrite(std::int32_t v) override { useOverWrite = v; }
};

// Texts are their own keys, so a test sees which text went where.
class KeyTexts : public cameraview::LanguageTexts {
public:
    std::string EntryGet(const std::string& section, const std::string& key) override
    {
        // Section "General" with key "str_CamStatus_Disable" gives
        // "General:str_CamStatus_Disable".
        return section + ":" + key;
    }
};

}  // namespace kestrum::testing
