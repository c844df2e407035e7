/*
 * Builds a camera control widget with its adapter and hands both over in one slot.
 */
#include "app/cameraview/Gif89aCam.h"

#include "platform/camera/Gif89aControl.h"

namespace kestrum::cameraview {

Gif89aCam::Gif89aCam(kcam::Gif89aControl* control)
    : control_(control), cam_(static_cast<IDispatch*>(control))
{
}

CamSlot MakeGif89aSlot(QWidget* parent, int)
{
    auto* control = new kcam::Gif89aControl(parent);
    auto cam = std::make_unique<Gif89aCam>(control);
    // The slot takes the raw pointer first, because the move below empties cam.
    CamSlot slot {control, cam.get(), nullptr};
    slot.owned = std::move(cam);
    return slot;
}

}  // namespace kestrum::cameraview
