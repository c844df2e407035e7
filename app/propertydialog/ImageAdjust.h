#pragma once
// Trying brightness, contrast and hue on the camera server at once: a slider
// released or a number field left sends that one value through the camera's
// live control and restarts the preview after the server has had time to
// apply it. Cancel sends the values loaded from the server back.

#include "app/propertydialog/ChangeTracking.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrum::propertydialog {

// The server's image values as the loading read them, in this order:
// brightness, contrast, hue, resolution, compression, frame rate, light
// frequency; kKeepValue for a value the loading could not read.
using ImageValues = std::array<std::int16_t, 7>;

inline constexpr std::int16_t kKeepValue = -1;

// The camera's live control as far as the image tab drives it. A failing
// call raises a run-time error.
class ImageCamera {
public:
    virtual ~ImageCamera() = default;
    // Applied by the server at once; kKeepValue leaves a value as it is.
    virtual void SetImage(std::int16_t resolution, std::int16_t compression, std::int16_t frameRate,
        std::int16_t brightness, std::int16_t contrast, std::int16_t hue,
        std::int16_t lightFreq) = 0;
};

// The camera's live control as the dialog drives it: the picture, and the
// server's user accounts (each call answers -1 when the server accepted it).
class LiveCamera : public ImageCamera {
public:
    virtual std::int16_t AddUser(
        const std::string& name, const std::string& password, std::int16_t rights) = 0;
    virtual std::int16_t DeleteUser(std::int16_t index) = 0;
    // The server restarts; -1 when it took the command.
    virtual std::int16_t Reboot() = 0;
    // The server goes back to its factory settings; -1 when it took the
    // command.
    virtual std::int16_t FactoryReset() = 0;
    // The server waits for its firmware; -1 when it is ready for it.
    virtual std::int16_t StartFirmwareUpdate() = 0;
    // -1 when the server answers.
    virtual std::int16_t CheckConnection() = 0;
};

// The dialog's own preview of the camera.
class PreviewControl {
public:
    virtual ~PreviewControl() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void SetDateStamp(std::int32_t mode) = 0;
};

enum class ImageField { Brightness, Contrast, Hue };

// What a field and its slider show after a check.
struct FieldShown {
    std::string text;
    std::optional<int> slider;  // nothing: the slider keeps its value
    bool refocus = false;       // the focus goes back with the text selected
};

class LiveImage {
public:
    LiveImage(ImageCamera& camera, PreviewControl& preview) : camera_(camera), preview_(preview) { }

    // The slider was released with its value shown in the field: the value
    // goes to the server, 3000 ms later the preview plays again. Something
    // to show when the value could not be sent.
    std::optional<FieldShown> SliderReleased(ImageField field, const std::string& text);

    // The focus left the field. outOfRange is the message for a value outside
    // 1..128, which is pulled to the nearest bound and not sent.
    FieldShown FieldLeft(ImageField field, const std::string& text, const std::string& outOfRange);

    // Cancel: when an image control was changed, the loaded values go back
    // to the server; those never read stay as the server has them.
    void RestoreOnCancel(
        std::int32_t changedGroups, std::int32_t changedSubGroups, const ImageValues& loaded);

private:
    void Send(ImageField field, std::int16_t value);

    ImageCamera& camera_;
    PreviewControl& preview_;
};

}  // namespace kestrum::propertydialog
