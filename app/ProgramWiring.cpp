#include "app/ProgramWiring.h"

#include "app/cameralist/CameraRefresh.h"
#include "app/cameraview/frmCam.h"
#include "app/mainwindow/XerbSettingsFile.h"
#include "app/mainwindow/frmMain.h"
#include "app/program/Cameras.h"
#include "app/program/modGlobals.h"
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
        if (!temp_) {
            frmMain& main = Main();
            auto* control = new kcam::Gif89aControl(&main);
            control->setObjectName("camTemp");
            control->hide();
            temp_ = std::make_unique<kcam::Gif89a>(static_cast<IDispatch*>(control));
            QObject::connect(&main, &QObject::destroyed, [this] { temp_.reset(); });
        }
        return *temp_;
    }

private:
    std::unique_ptr<kcam::Gif89a> temp_;
};

CamSlot MakeCameraControl(QWidget* parent, int)
{
    auto* control = new kcam::Gif89aControl(parent);
    return CamSlot {control, static_cast<IDispatch*>(control)};
}

struct Program {
    XerbSettingsFactory stores;
    ProgramCameraControls cams;
};

Program& P()
{
    static Program program;
    return program;
}

}  // namespace

void BindWindows()
{
    Program& p = P();
    SetCameraControls(&p.cams);

    frmCamServices view;
    view.makeCam = MakeCameraControl;
    view.endProgram = [] { std::exit(3); };
    BindfrmCam(std::move(view));

    frmMainServices main;
    main.programFolder = QCoreApplication::applicationDirPath().toStdString();
    main.stores = &p.stores;
    main.refreshAllCameras = cameralist::RefreshAllCameras;
    main.updateCamInfo = cameralist::UpdateCamInfo;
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
