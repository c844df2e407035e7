/*
 * Forwards each changing command to the wrapped camera only after Guard has asked who answers at
 * the address. Guard throws when it is another device, so the forwarding line is not reached and
 * no result code is returned.
 */
#include "app/propertydialog/CameraGuard.h"

namespace kestrum::propertydialog {

// Asked afresh for every command, because the device at the address can change between two of
// them.
void GuardedLiveCamera::Guard()
{
    if (anotherDevice_())
        throw AnotherDeviceAtAddress();
}

void GuardedLiveCamera::SetImage(std::int16_t resolution, std::int16_t compression,
    std::int16_t frameRate, std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
    std::int16_t lightFreq)
{
    // Has to stay ahead of the forwarding call, here and in each command below.
    Guard();
    camera_.SetImage(resolution, compression, frameRate, brightness, contrast, hue, lightFreq);
}

std::int16_t GuardedLiveCamera::AddUser(
    const std::string& name, const std::string& password, std::int16_t rights)
{
    Guard();
    return camera_.AddUser(name, password, rights);
}

std::int16_t GuardedLiveCamera::DeleteUser(std::int16_t index)
{
    Guard();
    return camera_.DeleteUser(index);
}

std::int16_t GuardedLiveCamera::Reboot()
{
    Guard();
    return camera_.Reboot();
}

std::int16_t GuardedLiveCamera::FactoryReset()
{
    Guard();
    return camera_.FactoryReset();
}

std::int16_t GuardedLiveCamera::StartFirmwareUpdate()
{
    Guard();
    return camera_.StartFirmwareUpdate();
}

}  // namespace kestrum::propertydialog
