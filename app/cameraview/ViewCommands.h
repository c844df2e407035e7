#pragma once
// The camera view's commands on the active camera: switching it on or off
// (with a probe of its server), mirroring and rotating its picture,
// switching its motion detection and switching its trigger outputs off.

#include "app/cameraview/ViewContext.h"

namespace kestrum::cameraview {

class ViewCommands {
public:
    explicit ViewCommands(ViewContext& context) : v_(context) { }

    void CameraEnable();
    void Mirror();
    void CW();
    void CCW();
    void EnableMotion();
    // output 1 or 2.
    void TriggerOff(int output);

private:
    int Active() const { return v_.globals.ActiveCamera(); }
    void SetStatus(int row, const char* textKey);
    void SwitchedOn(int row, CamControl& c);
    void Broken(int row);
    void Rotate(std::int32_t rotation);

    ViewContext& v_;
};

}  // namespace kestrum::cameraview
