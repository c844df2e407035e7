#pragma once
// The camera view's commands on the active camera: switching it on or off
// (with a probe of its server), mirroring and rotating its picture,
// switching its motion detection and switching its trigger outputs off.

#include "app/cameraview/CameraViewScene.h"

namespace kestrum::cameraview {

class ViewCommands {
public:
    explicit ViewCommands(CameraViewScene& scene) : scene_(scene) { }

    void CameraEnable();
    void Mirror();
    void CW();
    void CCW();
    void EnableMotion();
    // output 1 or 2.
    void TriggerOff(int output);

private:
    void SwitchedOn(int row, kcam::Gif89a& c);
    void Broken(int row);
    void Rotate(std::int32_t rotation);

    CameraViewScene& scene_;
};

// Writes the language text of textKey into every status cell (a column
// that shows SysStatus) of the camera's list row.
void SetStatusCells(int row, const char* textKey);

}  // namespace kestrum::cameraview
