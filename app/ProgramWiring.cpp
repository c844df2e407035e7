#include "ProgramWiring.h"

#include "app/cameralist/CameraRefresh.h"
#include "app/cameraview/ProgramBindings.h"
#include "app/cameraview/Gif89aCam.h"
#include "app/cameraview/frmCam.h"
#include "CamRecord.h"
#include "frmMain.h"
#include "modGlobals.h"
#include "XerbSettingsFile.h"
#include "platform/camera/Gif89aControl.h"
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

// cam(0..15) of the camera view as the configuration and the camera list
// drive them, through the camera control's typed wrapper.
class ViewCameraControls final : public ICameraControls {
public:
    void SetNotifyOption(int i, std::int32_t v) override { Cam(i).NotifyOption(v); }
    void SetNotifyWindow(int i, std::int32_t v) override { Cam(i).NotifyWindow(v); }
    void SetNotifyID(int i, std::int32_t v) override { Cam(i).NotifyID(v); }
    void SetEMailImageFile(int i, const std::string& v) override { Cam(i).EMailImageFile(v); }
    void SetRotation(int i, std::int32_t v) override { Cam(i).Rotation(v); }
    void SetRecordRate(int i, std::int32_t v) override { Cam(i).RecordRate(v); }
    void SetDateStamp(int i, std::int32_t v) override { Cam(i).DateStamp(v); }
    void SetMotionLevel(int i, std::int32_t v) override { Cam(i).MotionLevel(v); }
    void SetMotionActions(int i, std::int32_t v) override { Cam(i).MotionActions(v); }
    void Stop(int i) override { Cam(i).Stop(); }
    std::int32_t DataRate(int i) override { return Cam(i).DataRate() != 0 ? 1 : 0; }
    std::int32_t PlayState(int i) override { return Cam(i).PlayState(); }
    bool IsRecording(int i) override { return Cam(i).IsRecording(); }
    std::int32_t Trigger1Output(int i) override { return Cam(i).Trigger1Output(); }
    std::int32_t Trigger2Output(int i) override { return Cam(i).Trigger2Output(); }

private:
    // The first use of a control loads the camera view.
    static kcam::Gif89a& Cam(int i)
    {
        return dynamic_cast<cameraview::Gif89aCam&>(View().cam(i)).Wrapper();
    }
};

// The same controls for the commands and the shutdown.
class ViewCameraCommands final : public ICameraCommands {
public:
    void CaptureVideoStop(int i) override { Cam(i).CaptureVideoStop(); }
    void SetTrigger1Output(int i, std::int32_t v) override { Cam(i).Trigger1Output(v); }
    void SetTrigger2Output(int i, std::int32_t v) override { Cam(i).Trigger2Output(v); }
    void SetLoginUserName(int i, const std::string& u) override { Cam(i).LoginUserName(u); }
    void SetLoginStoredPassword(int i, const std::string& p) override
    {
        Cam(i).LoginStoredPassword(p);
    }
    void Play(int i) override { Cam(i).Play(); }
    std::int16_t ProbeServer(int i) override { return Cam(i).ProbeServer(); }
    std::int32_t ConnectStatus(int i) override { return Cam(i).ConnectStatus(); }
    std::int16_t CheckConnection(int i) override { return Cam(i).CheckConnection(); }

private:
    static kcam::Gif89a& Cam(int i)
    {
        return dynamic_cast<cameraview::Gif89aCam&>(View().cam(i)).Wrapper();
    }
};

frmMain& Main()
{
    return kui::Forms::Get<frmMain>();
}

// The main window's scratch control camTemp: made hidden on the main window
// at its first use, and let go before the window deletes it.
class MainScratchCamera final : public IScratchCamera {
public:
    void SetUseProxy(std::int16_t v) override { Cam().UseProxy(v); }
    std::int16_t UseProxy() override { return Cam().UseProxy(); }
    void SetProxyServer(const std::string& host) override { Cam().ProxyServer(host); }
    void SetProxyServerPort(std::int32_t port) override { Cam().ProxyServerPort(port); }
    void SetServerAddress(const std::string& address) override { Cam().ServerAddress(address); }

private:
    kcam::Gif89a& Cam()
    {
        if (!cam_) {
            frmMain& main = Main();
            auto* control = new kcam::Gif89aControl(&main);
            control->setObjectName("camTemp");
            control->hide();
            cam_ = std::make_unique<kcam::Gif89a>(static_cast<IDispatch*>(control));
            QObject::connect(&main, &QObject::destroyed, [this] { cam_.reset(); });
        }
        return *cam_;
    }
    std::unique_ptr<kcam::Gif89a> cam_;
};

class MainViewGlobals final : public cameraview::ViewGlobals {
public:
    int ActiveCamera() const override { return kestrum::ActiveCamera; }
    void SetActiveCamera(int row) override
    {
        kestrum::ActiveCamera = static_cast<std::int16_t>(row);
    }
    bool CommandBusy() const override { return kestrum::CommandBusy != 0; }
    void ClearStatusNotice() override { Main().StatusBar1->clearMessage(); }
    void ShowMainWindowList() override
    {
        Main().Show();
        if (Main().tbr->Model().HasTool("ID_ViewList"))
            Main().tbr->Model().Tools("ID_ViewList").SetChecked(1);
    }
    void SelectListRow(int row) override { Main().explorer->Model().SetSelectedIndex(row); }
    void SetListIcon(int row, int icon) override { Main().ExplorerPort().SetIcon(row, icon); }
    void SetStatusCells(int row, const std::string& text) override
    {
        for (int j = 0; j < NumOfColumn; ++j)
            if (ColumnTable[static_cast<std::size_t>(j)].Key == "SysStatus")
                Main().ExplorerPort().SetCell(row, j, text);
    }
    void SetStatusNotice(const std::string& text) override
    {
        Main().StatusBar1->showMessage(QString::fromStdString(text));
    }
    void SetCommandBusy(bool busy) override { kestrum::CommandBusy = busy ? -1 : 0; }
    void SetHourglass(bool on) override { kui::SetMousePointer(on ? vbHourglass : vbDefault); }
    void SetConfigDirty() override { Main().Profile().m_bIsConfigDirty = true; }
    void SetTriggerArmed(int row, int output, std::int16_t armed) override
    {
        (output == 1 ? Trigger1Armed : Trigger2Armed).at(static_cast<std::size_t>(row)) = armed;
    }
    void SetUseOverWrite(std::int32_t value) override { kestrum::UseOverWrite = value; }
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
    void SetLastPlayState(std::int32_t) override { }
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
    ViewCameraCommands camCommands;
    MainScratchCamera camTemp;
    cameraview::GlobalCameraRecords records;
    cameraview::GlobalProxyOptions proxy;
    cameraview::ProgramClockText clock;
    cameraview::ProgramLanguageTexts lang;
    cameraview::BlockingSleeper sleeper;
    MainViewGlobals viewGlobals;
    MainListView listView;
    MainState mainState;
    std::unique_ptr<cameralist::CameraRefresh> refresh;
};

Program& P()
{
    static Program program;
    return program;
}

frmCam& View()
{
    return kui::Forms::Get<frmCam>();
}

}  // namespace

void BindWindows()
{
    Program& p = P();
    frmCamServices view;
    view.table = &p.records;
    view.options = &p.proxy;
    view.clock = &p.clock;
    view.globals = &p.viewGlobals;
    view.lang = &p.lang;
    view.sleeper = &p.sleeper;
    view.programFolder = [] { return ProgramFolder; };
    view.languageConfig = [] { return LanguageConfig; };
    view.makeCam = cameraview::MakeGif89aSlot;
    view.endProgram = [] { std::exit(3); };
    BindfrmCam(std::move(view));

    p.refresh = std::make_unique<cameralist::CameraRefresh>(cameralist::CameraRefreshServices {
        p.records, p.proxy, [](int k) -> CamControl& { return View().cam(k); }, p.listView,
        p.mainState, p.sleeper, p.lang});

    frmMainServices main;
    main.programFolder = QCoreApplication::applicationDirPath().toStdString();
    main.stores = &p.stores;
    main.cams = &p.cams;
    main.refreshAllCameras = [&p] { p.refresh->RefreshAllCameras(); };
    main.camCommands = &p.camCommands;
    main.camTemp = &p.camTemp;
    main.loadCameraView = [] { View(); };
    main.setCameraView = [](std::int32_t mode, std::int16_t page) {
        View().SetViewMode(mode);
        View().SetPage(page);
    };
    main.showCameraView = [](bool visible) {
        if (visible)
            View().Show();
        else if (kui::Forms::IsLoaded<frmCam>())
            View().Hide();
    };
    main.cameraViewToolChecked = [](const std::string& key, int checked) {
        if (View().tbr().Model().HasTool(key))
            View().tbr().Model().Tools(key).SetChecked(checked);
    };
    main.unloadForm = [](const std::string& name) {
        if (name == "frmCam")
            kui::Forms::Unload<frmCam>();
    };
    frmMain::Bind(std::move(main));
}

}  // namespace kestrum::program
