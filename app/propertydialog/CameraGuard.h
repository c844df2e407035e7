#pragma once
// The property dialog's one way to the camera's server: every command that
// changes something on the server (a live picture setting, an account, a
// restart, a factory reset, a firmware upload) first asks who answers at
// the camera's address. When another device answers there (it took the
// address while the camera restarted elsewhere), the command is not sent:
// the operator has been told, and the command ends in AnotherDeviceAtAddress.

#include "app/propertydialog/ImageAdjust.h"

#include <functional>
#include <stdexcept>

namespace kestrum::propertydialog {

class AnotherDeviceAtAddress : public std::runtime_error {
public:
    AnotherDeviceAtAddress()
        : std::runtime_error("another device answers at the camera's address; not sent")
    {
    }
};

class GuardedLiveCamera final : public LiveCamera {
public:
    // anotherDevice: true when another device answers at the camera's
    // address (and the operator has been told).
    GuardedLiveCamera(LiveCamera& camera, std::function<bool()> anotherDevice)
        : camera_(camera), anotherDevice_(std::move(anotherDevice))
    {
    }

    void SetImage(std::int16_t resolution, std::int16_t compression, std::int16_t frameRate,
        std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
        std::int16_t lightFreq) override;
    std::int16_t AddUser(
        const std::string& name, const std::string& password, std::int16_t rights) override;
    std::int16_t DeleteUser(std::int16_t index) override;
    std::int16_t Reboot() override;
    std::int16_t FactoryReset() override;
    std::int16_t StartFirmwareUpdate() override;
    // Only asks; changes nothing.
    std::int16_t CheckConnection() override { return camera_.CheckConnection(); }

private:
    void Guard();

    LiveCamera& camera_;
    std::function<bool()> anotherDevice_;
};

}  // namespace kestrum::propertydialog
