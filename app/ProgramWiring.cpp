#include "ProgramWiring.h"

#include "app/cameralist/CameraRefresh.h"
#include "app/cameraview/ProgramBindings.h"
#include "app/cameraview/frmCam.h"
#include "CamRecord.h"
#include "frmMain.h"
#include "modGlobals.h"
#include "XerbSettingsFile.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/SSActiveToolBars.h"
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QStatusBar>
#include <QTimer>

#include <array>
#include <cstdlib>
#include <map>

namespace kestrum::program {

namespace {

using cameraview::CamControl;

// The camera view is bound on its first use, when the language is known.
frmCam& View();

// Stand-in for the camera control until the platform's control exists: it
// reports a version the view accepts and never reaches a server, so every
// configured camera shows as not reachable.
class IdleCamControl final : public CamControl {
public:
    std::string ControlVersion() override { return "4.00"; }
    std::int32_t ConnectStatus() override { return connectStatus_; }
    void SetConnectStatus(std::int32_t v) override { connectStatus_ = v; }
    void SetConnectMode(std::int32_t) override {}
    std::int16_t UseProxy() override { return useProxy_; }
    void SetUseProxy(std::int16_t v) override { useProxy_ = v; }
    void SetProxyServer(const std::string&) override {}
    void SetProxyServerPort(std::int32_t) override {}
    void SetServerAddress(const std::string&) override {}
    void SetServerMACAddress(const std::string&) override {}
    std::int16_t CheckConnection() override { return 0; }
    std::int16_t ProbeServer() override { return 0; }
    void SetLoginMode(std::int32_t) override {}
    void SetLoginUserName(const std::string&) override {}
    void SetLoginPlainPassword(const std::string&) override {}
    void SetLoginStoredPassword(const std::string&) override {}
    void Play() override {}
    void Stop() override {}
    std::int32_t PlayState() override { return 0; }
    double DataRate() override { return 0; }
    void SetRotation(std::int32_t) override {}
    void SetViewWidth(std::int32_t) override {}
    void SetViewHeight(std::int32_t) override {}
    std::int16_t GetConfig() override { return 0; }
    std::string GetConfigString(const std::string&) override { return {}; }
    std::int16_t GetDateTime(std::int16_t&, std::int16_t&, std::int16_t&, std::int16_t&, std::int16_t&,
                             std::int16_t&, std::int16_t&) override
    {
        return 0;
    }
    void SetInfoIndex(std::int32_t) override {}
    std::string InfoFWVersion() override { return {}; }
    std::string InfoHWVersion() override { return {}; }
    std::string InfoROMVersion() override { return {}; }
    std::string InfoServerName() override { return {}; }
    std::string InfoServerModel() override { return {}; }
    std::string InfoMACAddress() override { return {}; }

private:
    std::int32_t connectStatus_ = 0;
    std::int16_t useProxy_ = 0;
};

// cam(0..15) of the camera view as the configuration and the camera list
// drive them. Members the view's control interface does not carry yet
// (notification, recording and motion settings, the trigger outputs) are
// kept here until the camera control provides them.
class ViewCameraControls final : public ICameraControls {
public:
    void SetNotifyOption(int i, std::int32_t v) override { Cam(i).notifyOption = v; }
    void SetNotifyWindow(int i, std::int32_t v) override { Cam(i).notifyWindow = v; }
    void SetNotifyID(int i, std::int32_t v) override { Cam(i).notifyID = v; }
    void SetEMailImageFile(int i, const std::string& v) override { Cam(i).emailImageFile = v; }
    void SetRotation(int i, std::int32_t v) override { View().cam(i).SetRotation(v); }
    void SetRecordRate(int i, std::int32_t v) override { Cam(i).recordRate = v; }
    void SetDateStamp(int i, std::int32_t v) override { Cam(i).dateStamp = v; }
    void SetMotionLevel(int i, std::int32_t v) override { Cam(i).motionLevel = v; }
    void SetMotionActions(int i, std::int32_t v) override { Cam(i).motionActions = v; }
    void Stop(int i) override { View().cam(i).Stop(); }
    std::int32_t DataRate(int i) override { return View().cam(i).DataRate() != 0 ? 1 : 0; }
    std::int32_t PlayState(int i) override { return View().cam(i).PlayState(); }
    bool IsRecording(int i) override { return View().cam(i).PlayState() == 2; }
    std::int32_t Trigger1Output(int) override { return 0; }
    std::int32_t Trigger2Output(int) override { return 0; }

private:
    struct Kept {
        std::int32_t notifyOption = 0, notifyWindow = 0, notifyID = 0, recordRate = 0, dateStamp = 0,
                     motionLevel = 0, motionActions = 0;
        std::string emailImageFile;
    };
    Kept& Cam(int i)
    {
        View(); // the first use of a control loads the camera view
        return kept_.at(static_cast<std::size_t>(i));
    }
    std::array<Kept, kMaxCameras> kept_{};
};

frmMain& Main() { return kui::Forms::Get<frmMain>(); }

class MainViewGlobals final : public cameraview::ViewGlobals {
public:
    int ActiveCamera() const override { return kestrum::ActiveCamera; }
    void SetActiveCamera(int row) override { kestrum::ActiveCamera = static_cast<std::int16_t>(row); }
    bool CommandBusy() const override { return kestrum::CommandBusy != 0; }
    void ClearStatusNotice() override { Main().StatusBar1->clearMessage(); }
    void ShowMainWindowList() override
    {
        Main().Show();
        if (Main().tbr->Model().HasTool("ID_ViewList"))
            Main().tbr->Model().Tools("ID_ViewList").SetChecked(1);
    }
};

class MainListView final : public cameralist::CameraListView {
public:
    void SetRowIcon(int row, int icon) override { Main().ExplorerPort().SetIcon(row, icon); }
    void SetCellText(int row, int column, const std::string& text) override
    {
        Main().ExplorerPort().SetCell(row, column, text);
    }
    void SelectRow(int row) override { Main().explorer->Model().SetSelectedIndex(row); }
};

class MainState final : public cameralist::MainWindowState {
public:
    bool Initialising() const override { return Main().CameraListLogic().Initialising; }
    std::vector<std::string> ColumnKeys() const override
    {
        std::vector<std::string> keys;
        for (int j = 0; j < NumOfColumn; ++j)
            keys.push_back(ColumnTable[static_cast<std::size_t>(j)].Key);
        return keys;
    }
    void SetTimer1Enabled(bool on) override
    {
        if (on)
            Main().timer1->start();
        else
            Main().timer1->stop();
    }
    void SetHourglass(bool on) override { kui::SetMousePointer(on ? vbHourglass : vbDefault); }
    void SetCommandBusy(bool busy) override { kestrum::CommandBusy = busy ? -1 : 0; }
    void SetLastPlayState(std::int32_t) override {}
    void SetToolState(const std::string& key, int state) override
    {
        if (Main().tbr->Model().HasTool(key))
            Main().tbr->Model().Tools(key).SetChecked(state);
    }
    void DoEvents() override { QApplication::processEvents(); }
};

struct Program {
    XerbSettingsFactory stores;
    ViewCameraControls cams;
    cameraview::GlobalCameraRecords records;
    cameraview::GlobalProxyOptions proxy;
    cameraview::ProgramClockText clock;
    cameraview::ProgramLanguageTexts lang;
    cameraview::BlockingSleeper sleeper;
    MainViewGlobals viewGlobals;
    MainListView listView;
    MainState mainState;
    std::array<IdleCamControl, kMaxCameras> idle;
    std::unique_ptr<cameralist::CameraRefresh> refresh;
};

Program& P()
{
    static Program program;
    return program;
}

frmCam& View()
{
    static bool bound = false;
    if (!bound) {
        bound = true;
        Program& p = P();
        frmCamServices view;
        view.table = &p.records;
        view.options = &p.proxy;
        view.clock = &p.clock;
        view.globals = &p.viewGlobals;
        view.programFolder = ProgramFolder;
        view.languageConfig = LanguageConfig;
        view.makeCam = [&p](QWidget* parent, int k) {
            return CamSlot{new QWidget(parent), &p.idle.at(static_cast<std::size_t>(k))};
        };
        view.endProgram = [] { std::exit(3); };
        BindfrmCam(std::move(view));
    }
    return GetfrmCam();
}

} // namespace

void BindWindows()
{
    Program& p = P();

    p.refresh = std::make_unique<cameralist::CameraRefresh>(cameralist::CameraRefreshServices{
        p.records, p.proxy, [](int k) -> CamControl& { return View().cam(k); }, p.listView, p.mainState,
        p.sleeper, p.lang});

    frmMainServices main;
    main.programFolder = QCoreApplication::applicationDirPath().toStdString();
    main.stores = &p.stores;
    main.cams = &p.cams;
    main.refreshAllCameras = [&p] { p.refresh->RefreshAllCameras(); };
    frmMain::Bind(std::move(main));
}

} // namespace kestrum::program
