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

struct FakeServer {
    std::map<std::string, std::string> config {
        {"SysAdminID", "admin"}, {"SysAdminPassword", "s3cret"}, {"SysLocation", "Gate"}};
    std::string fw = "4.12", hw = "B1", rom = "R7", name = "Front Door", model = "KS-400",
                mac = "0.17.34.51.68.85";
    bool clockReadable = true;
    int year = 2003, month = 6, day = 17, hour = 9, minute = 5, second = 3;
    double dataRate = 12.5;
    std::string ip = "192.168.0.20", location = "Gate", protocol = "KCP0101001";
    std::int32_t upTime = 4711;
    std::int16_t status = 1;
    std::map<std::string, std::int32_t> configInts;
    // Accounts by name: the administrator (config "SysAdminID") gets level 3.
    std::map<std::string, std::string> accounts {{"admin", "s3cret"}, {"guest", "guest"}};
};

class FakeCam : public cameraview::CamControl {
public:
    // Probe answers in order; the last one repeats.
    std::vector<bool> probeAnswers {true};
    FakeServer server;
    std::string version = "4.10";
    std::int32_t playState = 0;
    std::int32_t connectStatus = 0;
    std::optional<std::int32_t> reportsStatus;  // what ConnectStatus reads, whatever was set
    std::int16_t checkConnection = -1;
    bool proxyAccepted = true;

    // What the control was given.
    std::vector<std::string> calls;
    std::string address, mac, user, storedPassword, plainPassword, proxyHost;
    std::int16_t useProxy = 0;
    std::int32_t proxyPort = 0, rotation = -1, viewWidth = 0, viewHeight = 0, connectMode = -1,
                 loginMode = -1;
    int probes = 0;
    std::int16_t accessLevel = 3, macAccessLevel = 3, setIPResult = 1, getConfigResult = -1;
    std::vector<FakeServer> found;  // what SearchServers finds
    int infoIndex = -1;
    std::vector<std::string> setIPCalls;  // "ip mask gateway"
    std::int32_t notifyOption = -1, notifyWindow = -1, notifyID = -1, motionActions = -1,
                 recordRate = -1, dateStamp = -1, motionLevel = -1;
    std::string emailImageFile;

    std::string ControlVersion() override { return version; }
    std::int32_t ConnectStatus() override { return reportsStatus.value_or(connectStatus); }
    void SetConnectStatus(std::int32_t v) override
    {
        connectStatus = v;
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
    std::string LoginStoredPassword() override { return storedPassword; }
    std::int16_t AccessLevel() override { return accessLevel; }
    std::int16_t LoginServer(std::string& u, std::string& p) override
    {
        calls.push_back("LoginServer " + u);
        const auto it = server.accounts.find(u);
        if (it == server.accounts.end() || it->second != p)
            return 0;
        user = u;
        storedPassword = "ha1(" + u + ":" + p + ")";
        return u == GetConfigString("SysAdminID") ? 3 : 2;
    }
    std::int16_t MACAccessLevel() override { return macAccessLevel; }
    std::int16_t MACLogin(std::string& u, std::string& p) override
    {
        calls.push_back("MACLogin " + u);
        const auto it = server.accounts.find(u);
        return it != server.accounts.end() && it->second == p ? 3 : 0;
    }
    void SearchServers() override { calls.push_back("SearchServers"); }
    std::int16_t InfoCount() override { return static_cast<std::int16_t>(found.size()); }
    std::int16_t SetIPAddress(std::string& ip, std::string& mask, std::string& gateway) override
    {
        setIPCalls.push_back(ip + " " + mask + " " + gateway);
        return setIPResult;
    }
    void CaptureVideoStop() override
    {
        if (playState == 2)
            playState = 1;
        calls.push_back("CaptureVideoStop");
    }
    void SetRecordRate(std::int32_t v) override { recordRate = v; }
    void SetDateStamp(std::int32_t v) override { dateStamp = v; }
    void SetMotionLevel(std::int32_t v) override { motionLevel = v; }
    void SetMotionActions(std::int32_t v) override { motionActions = v; }
    void SetNotifyOption(std::int32_t v) override { notifyOption = v; }
    void SetNotifyWindow(std::int32_t v) override { notifyWindow = v; }
    void SetNotifyID(std::int32_t v) override { notifyID = v; }
    void SetEMailImageFile(const std::string& p) override { emailImageFile = p; }
    void Play() override
    {
        playState = 1;
        calls.push_back("Play");
    }
    void Stop() override
    {
        playState = 0;
        calls.push_back("Stop");
    }
    std::int32_t PlayState() override { return playState; }
    double DataRate() override { return playState == 1 ? server.dataRate : 0; }
    void SetRotation(std::int32_t d) override { rotation = d; }
    void SetViewWidth(std::int32_t w) override { viewWidth = w; }
    void SetViewHeight(std::int32_t h) override { viewHeight = h; }
    std::int16_t GetConfig() override
    {
        calls.push_back("GetConfig");
        return getConfigResult;
    }
    std::string GetConfigString(const std::string& key) override
    {
        const auto it = server.config.find(key);
        return it == server.config.end() ? std::string() : it->second;
    }
    std::int32_t GetConfigInt(const std::string& key) override
    {
        const auto it = server.configInts.find(key);
        return it == server.configInts.end() ? 0 : it->second;
    }
    std::int16_t GetDateTime(std::int16_t& s, std::int16_t& mi, std::int16_t& h, std::int16_t& d,
        std::int16_t& mo, std::int16_t& wd, std::int16_t& y) override
    {
        if (!server.clockReadable)
            return 0;
        s = static_cast<std::int16_t>(server.second);
        mi = static_cast<std::int16_t>(server.minute);
        h = static_cast<std::int16_t>(server.hour);
        d = static_cast<std::int16_t>(server.day);
        mo = static_cast<std::int16_t>(server.month);
        wd = 2;
        y = static_cast<std::int16_t>(server.year);
        return -1;
    }
    void SetInfoIndex(std::int32_t index) override { infoIndex = index; }
    // The server that InfoIndex names: the probed one, or a found one.
    const FakeServer& Info() const
    {
        return infoIndex < 0 ? server : found.at(static_cast<std::size_t>(infoIndex));
    }
    std::string InfoFWVersion() override { return Info().fw; }
    std::string InfoHWVersion() override { return Info().hw; }
    std::string InfoROMVersion() override { return Info().rom; }
    std::string InfoServerName() override { return Info().name; }
    std::string InfoServerModel() override { return Info().model; }
    std::string InfoMACAddress() override { return Info().mac; }
    std::string InfoIPAddress() override { return Info().ip; }
    std::int32_t InfoUpTime() override { return Info().upTime; }
    std::string InfoLocation() override { return Info().location; }
    std::int16_t InfoServerStatus() override { return Info().status; }
    std::string InfoProtocol() override { return Info().protocol; }
};

// Camera table rows as maps of texts; numbers are parsed from the text.
class FakeRecords : public cameraview::CameraRecords {
public:
    std::vector<std::map<std::string, std::string>> rows;
    int NumOfCamera() const override { return static_cast<int>(rows.size()); }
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
    void AddCamera(int ctrlIndex, const std::string& address, int ctrlEnable = 1)
    {
        rows.push_back({{"CtrlIndex", std::to_string(ctrlIndex)}, {"SysIPAddress", address},
            {"SysMACAddress", "0.0.0.0.0.0"}, {"CtrlEnable", std::to_string(ctrlEnable)},
            {"LoginUser", "operator"}, {"LoginPassword", "stored-digest"}, {"RotateAngle", "180"},
            {"SysName", "old name"}, {"SysRealTimeData", "never read"}});
    }
};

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

class RecordingSleeper : public cameraview::Sleeper {
public:
    std::vector<int> pauses;
    void Sleep(int ms) override { pauses.push_back(ms); }
};

class FixedClock : public cameraview::Clock {
public:
    std::string now = "2026/12/17 4:30:00";
    std::string NowText() override { return now; }
};

// ActiveCamera, CommandBusy and what the view asks of the main window.
class FakeViewGlobals : public cameraview::ViewGlobals {
public:
    int active = 0;
    bool busy = false;
    int statusCleared = 0;
    int listShown = 0;
    int ActiveCamera() const override { return active; }
    void SetActiveCamera(int row) override { active = row; }
    bool CommandBusy() const override { return busy; }
    void ClearStatusNotice() override { ++statusCleared; }
    void ShowMainWindowList() override { ++listShown; }
};

// Texts are their own keys, so a test sees which text went where.
class KeyTexts : public cameraview::LanguageTexts {
public:
    std::string EntryGet(const std::string& section, const std::string& key) override
    {
        return section + ":" + key;
    }
};

}  // namespace kestrum::testing
