#pragma once
// The camera view's real controls for tests against the simulator: made by
// frmCam as the program makes them, and installed as the floor's cam(k).

#include <array>

#include "app/cameraview/frmCam.h"
#include "app/program/Cameras.h"
#include "app/program/RunError.h"
#include "platform/camera/Gif89aControl.h"

namespace kestrum::testing {

class ViewControls final : public ICameraControls {
public:
    ViewControls() : previous_(SetCameraControls(this)) { }
    ~ViewControls() override { SetCameraControls(previous_); }
    ViewControls(const ViewControls&) = delete;
    ViewControls& operator=(const ViewControls&) = delete;

    // For frmCamServices::makeCam.
    CamSlot Make(QWidget* parent, int k)
    {
        auto* control = new kcam::Gif89aControl(parent);
        if (k >= 0)  // -1 is the view's camTemp
            controls_.at(static_cast<std::size_t>(k)) = control;
        return CamSlot {control, control->Dispatch()};
    }
    kcam::Gif89aControl* Control(int k) const { return controls_.at(static_cast<std::size_t>(k)); }

    kcam::Gif89a& cam(int k) override { return kui::Forms::Get<frmCam>().cam(k); }
    kcam::Gif89a& camTemp() override
    {
        throw RunError(kErrObjectNotSet, "Object variable or With block variable not set");
    }

private:
    std::array<kcam::Gif89aControl*, 16> controls_ {};
    ICameraControls* previous_;
};

}  // namespace kestrum::testing
