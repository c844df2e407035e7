/*
 * Forwards the calls of the two camera ports to the camera control they were built on. Arguments
 * and results pass through unchanged, including the -1 that stands for success. Nothing is caught
 * here, so an exception from the control reaches the caller, where LiveImage handles it for the
 * picture.
 */
#include "app/propertydialog/GifPorts.h"

#include "platform/camera/Gif89a.h"

namespace kestrum::propertydialog {

void GifLiveCamera::SetImage(std::int16_t resolution, std::int16_t compression,
    std::int16_t frameRate, std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
    std::int16_t lightFreq)
{
    // The argument order is the same on both sides; seven values of one type would let a swap
    // compile unnoticed.
    control_.SetImage(resolution, compression, frameRate, brightness, contrast, hue, lightFreq);
}

std::int16_t GifLiveCamera::AddUser(
    const std::string& name, const std::string& password, std::int16_t rights)
{
    return control_.AddUser(name, password, rights);
}

std::int16_t GifLiveCamera::DeleteUser(std::int16_t index)
{
    return control_.DeleteUser(index);
}

std::int16_t GifLiveCamera::Reboot()
{
    return control_.Reboot();
}

std::int16_t GifLiveCamera::FactoryReset()
{
    return control_.FactoryReset();
}

std::int16_t GifLiveCamera::StartFirmwareUpdate()
{
    return control_.StartFirmwareUpdate();
}

std::int16_t GifLiveCamera::CheckConnection()
{
    return control_.CheckConnection();
}

void GifPreview::Play()
{
    control_.Play();
}

void GifPreview::Stop()
{
    control_.Stop();
}

void GifPreview::SetDateStamp(std::int32_t mode)
{
    control_.DateStamp(mode);
}

}  // namespace kestrum::propertydialog
