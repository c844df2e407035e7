#pragma once

#include "app/program/Cameras.h"
#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"

namespace kestrum::test {

// Real camera controls for the dialog under test: every cam(k) is the one
// live control; the dialog's preview and camTemp are real controls too.
class RealControls final : public ICameraControls {
public:
    RealControls() : previous_(SetCameraControls(this)) { }
    ~RealControls() override { SetCameraControls(previous_); }
    RealControls(const RealControls&) = delete;
    RealControls& operator=(const RealControls&) = delete;
    kcam::Gif89a& cam(int) override { return live; }
    kcam::Gif89a& camTemp() override { return temp; }

    kcam::Gif89aControl liveWidget, previewWidget, tempWidget;
    kcam::Gif89a live {&liveWidget}, preview {&previewWidget}, temp {&tempWidget};

private:
    ICameraControls* previous_;
};

}  // namespace kestrum::test
