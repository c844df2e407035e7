#include "app/propertydialog/GifPorts.h"

#include "platform/camera/Gif89a.h"
#include "platform/camera/Gif89aControl.h"

namespace kestrum::propertydialog {

void GifLiveCamera::SetImage(std::int16_t resolution, std::int16_t compression,
    std::int16_t frameRate, std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
    std::int16_t lightFreq)
{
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
    // The typed wrapper drops the control's answer; ask the control itself.
    DISPPARAMS none {nullptr, nullptr, 0, 0};
    kcom::Variant result;
    const HRESULT hr = control_.Dispatch()->Invoke(
        kcam::DISPID_Reboot, IID_NULL, 0, DISPATCH_METHOD, &none, result.Put(), nullptr, nullptr);
    if (FAILED(hr))
        return 0;
    return result.vt == VT_I2
        ? result.iVal
        : static_cast<std::int16_t>(result.vt == VT_BOOL ? result.boolVal : 0);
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
