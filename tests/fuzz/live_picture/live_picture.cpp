// A camera's live frames as the control makes pictures of them: the first
// two bytes choose the size shown, the rest is the frame. One picture maker
// serves every input, as a receiver's does from frame to frame.

#include "platform/camera/LivePicture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    static kcam::LivePicture live;
    kcam::PictureLayout layout;
    layout.shownWidth = layout.decodeWidth = 1 + data[0] % 128;
    layout.shownHeight = layout.decodeHeight = 1 + data[1] % 128;
    const QImage picture = live.Make(data + 2, size - 2, layout);
    if (!picture.isNull() &&
        (picture.width() != layout.shownWidth || picture.height() != layout.shownHeight))
        __builtin_trap();
    return 0;
}
