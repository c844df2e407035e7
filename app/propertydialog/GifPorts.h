/*
 * Declares two thin adapters that let the image code work against abstract ports instead of the
 * camera control's own type. Both keep just a reference to a control that belongs to someone else.
 */
#pragma once
// The image tab's two camera ports over the camera control's typed wrapper:
// the camera's live control cam(LiveCtrlIndex) and the dialog's preview.

#include "app/propertydialog/ImageAdjust.h"

namespace kcam {
class Gif89a;
}

namespace kestrum::propertydialog {

// Through LiveCamera it is also an ImageCamera, so the same object can serve LiveImage and the
// account and maintenance commands.
class GifLiveCamera final : public LiveCamera {
public:
    explicit GifLiveCamera(kcam::Gif89a& control) : control_(control) { }
    void SetImage(std::int16_t resolution, std::int16_t compression, std::int16_t frameRate,
        std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
        std::int16_t lightFreq) override;
    std::int16_t AddUser(
        const std::string& name, const std::string& password, std::int16_t rights) override;
    std::int16_t DeleteUser(std::int16_t index) override;
    std::int16_t Reboot() override;
    std::int16_t FactoryReset() override;
    std::int16_t StartFirmwareUpdate() override;
    std::int16_t CheckConnection() override;

private:
    // Not owned; the control must outlive the port.
    kcam::Gif89a& control_;
};

// Kept apart from the live port because LiveImage stops and starts the preview while it sends
// values through the other control.
class GifPreview final : public PreviewControl {
public:
    explicit GifPreview(kcam::Gif89a& control) : control_(control) { }
    void Play() override;
    void Stop() override;
    void SetDateStamp(std::int32_t mode) override;

private:
    kcam::Gif89a& control_;
};

}  // namespace kestrum::propertydialog
