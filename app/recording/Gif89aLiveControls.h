#pragma once
// The recording ports bound to the camera control's typed wrapper. A failing
// call of the control comes back as a run-time error, so the passed-over
// steps of the recording commands treat it like any other.

#include "app/recording/RecordingPorts.h"
#include "platform/camera/Gif89a.h"

#include <array>
#include <functional>
#include <memory>

namespace kestrum::recording {

class Gif89aLiveControls final : public ILiveControls {
public:
    // control(k): the live control k (0..15).
    explicit Gif89aLiveControls(std::function<kcam::Gif89a&(int)> control);
    ~Gif89aLiveControls() override;
    ILiveControl& cam(int ctrlIndex) override;

private:
    std::function<kcam::Gif89a&(int)> control_;
    std::array<std::unique_ptr<ILiveControl>, 16> adapters_;
};

}  // namespace kestrum::recording
