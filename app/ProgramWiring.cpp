/*
 * Joins the main window, the camera view, the camera list's commands and recording by handing each
 * the functions and objects it calls in the others. BindWindows fills one service struct per
 * window from a single Program object and from lambdas, and the windows call back through them
 * later. The lambdas look a form up when they run, so binding itself fetches neither window.
 * Program lasts until exit, which keeps the raw pointers and captured references given to the
 * windows valid.
 */
#include "app/ProgramWiring.h"

#include "app/PropertyDialogWiring.h"

#include "app/cameralist/CameraListWindows.h"
#include "app/cameralist/CameraMaintenance.h"
#include "app/cameralist/CameraRefresh.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/XerbSettingsFile.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
#include "app/program/MainWindow.h"
#include "app/recording/Gif89aLiveControls.h"
#include "app/recording/Recording.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/SSActiveToolBars.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace kestrum::program {

namespace {

frmMain& Main()
{
    return kui::Forms::Get<frmMain>();
}

// The camera view is bound on its first use, when the language is known.
frmCam& View()
{
    return kui::Forms::Get<frmCam>();
}

// cam(0..15) of the camera view (the first use loads it) and the main
// window's scratch control camTemp: made hidden on the main window at its
// first use, and let go before the window deletes it.
class ProgramCameraControls final : public ICameraControls {
public:
    kcam::Gif89a& cam(int k) override { return View().cam(k); }
    kcam::Gif89a& camTemp() override
    {
        // The Qt control is a child of the main window, which deletes it; temp_ owns only the
        // wrapper around its dispatch. QObject emits destroyed before it deletes its children, so
        // the wrapper goes while the control still exists.
        if (!temp_) {
            frmMain& main = Main();
            auto* control = new kcam::Gif89aControl(&main);
            control->setObjectName("camTemp");
            control->hide();
            temp_ = std::make_unique<kcam::Gif89a>(control->Dispatch());
            QObject::connect(&main, &QObject::destroyed, [this] { temp_.reset(); });
        }
        return *temp_;
    }

private:
    std::unique_ptr<kcam::Gif89a> temp_;
};

// Qt deletes the control together with its parent, so the slot's pointers are good only as long as
// that widget lives. The number is ignored: each call makes a new control.
CamSlot MakeCameraControl(QWidget* parent, int)
{
    auto* control = new kcam::Gif89aControl(parent);
    return CamSlot {control, control->Dispatch()};
}

// The main window's camera list as the camera list's commands rebuild it.
class MainCameraList final : public cameralist::ICameraListWindow {
public:
    void RebuildList() override
    {
        // Rebuilt before the refresh, so that the redraw shows the new rows.
        Main().CameraListLogic().Rebuild(false);
        Main().ExplorerPort().Refresh();
    }
    void FocusList() override { Main().explorer->setFocus(); }
    int ListCount() override { return Main().explorer->Model().ListCount(); }
    std::int32_t WindowHandle() override { return static_cast<std::int32_t>(Main().hWnd()); }
};

// Whether the operator has the camera view open, for recording's notices.
class ViewRecordingNotices final : public recording::ICameraViewNotices {
public:
    bool Visible() override { return CamView().Visible(); }
    void DiskSpaceFull(std::int32_t iIndex) override { CamView().DiskSpaceFull(iIndex); }
    void HandleOpenAviFileFail(std::int32_t iIndex, std::int32_t ErrorNo) override
    {
        CamView().HandleOpenAviFileFail(iIndex, ErrorNo);
    }
};

// Members are built in declaration order and destroyed in reverse: maintenance is given list,
// addCam and checkPassword, so they must stand above it. The dialogs get a function that finds
// their owner, not the window itself, because Program is built before the main window is bound.
struct Program {
    XerbSettingsFactory stores;
    ProgramCameraControls cams;
    MainCameraList list;
    cameralist::AddCamDialog addCam {[] { return &Main(); }};
    cameralist::CheckPasswordPrompt checkPassword {[] { return &Main(); }};
    cameralist::CameraMaintenance maintenance {cameralist::CameraMaintenanceServices {
        list, addCam, checkPassword, PropertyDialogOpener()}};
    recording::Gif89aLiveControls liveControls {
        [](int k) -> kcam::Gif89a& { return kestrum::cam(k); }};
    ViewRecordingNotices viewNotices;
};

Program& P()
{
    static Program program;
    return program;
}

}  // namespace

void BindWindows(const std::string& programFolder, recording::IFreeSpace* freeSpace)
{
    Program& p = P();
    // Qt can tell the executable's folder only once the application object exists, so a call
    // without a folder must come after that.
    const std::string folder = programFolder.empty()
        ? QCoreApplication::applicationDirPath().toStdString()
        : programFolder;
    SetCameraControls(&p.cams);
    BindPropertyDialog();
    cameralist::BindCameraListWindows(cameralist::CameraListWindowServices {
        [](QWidget* parent) { return MakeCameraControl(parent, 0); }, [] { std::exit(3); }});

    frmCamServices view;
    view.makeCam = MakeCameraControl;
    // std::exit does not return: statics are destroyed, but the locals of the functions that led
    // here are not.
    view.endProgram = [] { std::exit(3); };
    view.prepareRecordingFile = recording::PrepareRecordingFile;
    BindfrmCam(std::move(view));

    frmMainServices main;
    main.programFolder = folder;
    main.stores = &p.stores;
    main.refreshAllCameras = cameralist::RefreshAllCameras;
    main.updateCamInfo = cameralist::UpdateCamInfo;
    // p refers to the static Program, not to a local, so these captures outlive BindWindows.
    main.addCamera = [&p] { p.maintenance.AddCamera(); };
    main.deleteCamera = [&p](std::int16_t& row) { p.maintenance.DeleteCamera(row); };
    main.cmdCameraProperty = [&p] { p.maintenance.CmdCameraProperty(); };
    main.liveControls = &p.liveControls;
    main.cameraViewNotices = &p.viewNotices;
    main.freeSpace = freeSpace;
    main.loadCameraView = [] { View(); };
    main.setCameraView = [](std::int32_t mode, std::int16_t page) {
        View().SetViewMode(mode);
        View().SetPage(page);
    };
    main.showCameraView = [](bool visible) {
        // Showing may load the view; hiding asks first whether it is loaded, so that it is not
        // loaded only to be hidden.
        if (visible)
            View().Show();
        else if (kui::Forms::IsLoaded<frmCam>())
            View().Hide();
    };
    main.cameraViewToolChecked = [](const std::string& key, int checked) {
        // A key the view's tool bar lacks is passed over.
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
