#pragma once

#include "app/program/Cameras.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"
#include "platform/runtime/RuntimeError.h"

namespace kestrum::test {

// Real camera controls for a dialog under test: cam(k) is the one live
// control (only for k == onlyCtrl when one is given; any other raises as an
// index out of range would); the dialog's preview and camTemp are real
// controls too.
class RealControls final : public ICameraControls {
public:
    explicit RealControls(int onlyCtrl = -1)
        : onlyCtrl_(onlyCtrl), previous_(SetCameraControls(this))
    {
    }
    ~RealControls() override { SetCameraControls(previous_); }
    RealControls(const RealControls&) = delete;
    RealControls& operator=(const RealControls&) = delete;
    kcam::Gif89a& cam(int k) override
    {
        if (onlyCtrl_ >= 0 && k != onlyCtrl_)
            rt::Raise(rt::kErrSubscript);
        return live;
    }
    kcam::Gif89a& camTemp() override { return temp; }

    kcam::Gif89aControl liveWidget, previewWidget, tempWidget;
    kcam::Gif89a live {&liveWidget}, preview {&previewWidget}, temp {&tempWidget};

private:
    int onlyCtrl_;
    ICameraControls* previous_;
};

}  // namespace kestrum::test
