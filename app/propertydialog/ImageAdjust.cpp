/*
 * Sends single image values to the camera while the operator adjusts them, and puts the loaded
 * values back on Cancel. Both ways of editing parse the text, stop the preview, send the value,
 * and play the preview again. Run-time errors from the camera end here: they are logged, and the
 * edit functions answer with the default 64.
 */
#include "app/propertydialog/ImageAdjust.h"

#include "app/camerasettings/PropertyMembers.h"
#include "app/propertydialog/NumberText.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/MsgBox.h"

#include "app/propertydialog/PropertyLog.h"

#include <algorithm>
#include <exception>

namespace kestrum::propertydialog {

namespace {

// The dialog's LoadedImage comes here as it stands.
static_assert(camerasettings::kImageNotRead == kKeepValue);

constexpr int kSettleMs = 3000;
constexpr int kLow = 1;
constexpr int kHigh = 128;
const std::string kDefaultText = "64";

// Shows 64 in the field and on the slider without sending it to the camera.
FieldShown Reset()
{
    return {kDefaultText, 64, false};
}

}  // namespace

// The other six arguments are kKeepValue, so the server changes this one value and leaves the
// rest.
void LiveImage::Send(ImageField field, std::int16_t value)
{
    const std::int16_t k = kKeepValue;
    switch (field) {
    case ImageField::Brightness:
        camera_.SetImage(k, k, k, value, k, k, k);
        break;
    case ImageField::Contrast:
        camera_.SetImage(k, k, k, k, value, k, k);
        break;
    case ImageField::Hue:
        camera_.SetImage(k, k, k, k, k, value, k);
        break;
    }
}

std::optional<FieldShown> LiveImage::SliderReleased(ImageField field, const std::string& text)
{
    try {
        preview_.Stop();
        const std::optional<std::int16_t> v = TextToInteger(text);
        if (!v)
            return Reset();
        Send(field, *v);
        rt::Sleep(kSettleMs);
        preview_.Play();
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "image value not sent:" << e.what();
        return Reset();
    }
    return std::nullopt;
}

// Empty text counts as 64 and is sent, while text that is no number shows 64 unsent. "200" brings
// the message, then "128" with the focus put back; the slider is left alone and nothing is sent.
FieldShown LiveImage::FieldLeft(
    ImageField field, const std::string& text, const std::string& outOfRange)
{
    const std::string typed = text.empty() ? kDefaultText : text;
    const std::optional<std::int16_t> v = TextToInteger(typed);
    if (!v)
        return Reset();
    if (*v < kLow || *v > kHigh) {
        MsgBox(outOfRange, vbCritical | vbOKOnly, "Kestrum");
        return {*v < kLow ? "1" : "128", std::nullopt, true};
    }
    try {
        preview_.Stop();
        Send(field, *v);
        if (field != ImageField::Hue)
            rt::Sleep(kSettleMs);
        preview_.Play();
    } catch (const std::exception& e) {
        qCWarning(lcPropertyDialog) << "image value not sent:" << e.what();
        return Reset();
    }
    // The text is rebuilt from the parsed number, so field and slider show the same value.
    return {std::to_string(*v), *v, false};
}

void LiveImage::RestoreOnCancel(
    std::int32_t changedGroups, std::int32_t changedSubGroups, const ImageValues& loaded)
{
    if (!ImageChanged(changedGroups, changedSubGroups))
        return;
    // Nothing was read, so there is nothing to put back.
    if (std::all_of(loaded.begin(), loaded.end(), [](std::int16_t v) { return v == kKeepValue; }))
        return;
    try {
        // The array starts with brightness, contrast and hue, but SetImage takes them fourth to
        // sixth. Loaded values 50, 60, 64, 2, 3, 1, 0 are sent as 2, 3, 1, 50, 60, 64, 0. A single
        // unread value goes out as -1 and stays as it is.
        const auto [brightness, contrast, hue, resolution, compression, frameRate, lightFreq] =
            loaded;
        camera_.SetImage(resolution, compression, frameRate, brightness, contrast, hue, lightFreq);
    } catch (const std::exception& e) {
        // The failure is only logged, so it does not stop the caller's Cancel.
        qCWarning(lcPropertyDialog) << "loaded image values not restored:" << e.what();
    }
}

}  // namespace kestrum::propertydialog
