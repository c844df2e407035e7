#pragma once
// The date and time drawn into a recorded picture.

#include "platform/camera/recording/JpegCodec.h"

#include <ctime>
#include <string>

namespace kestrum::recording {

enum class DateStampMode : int { None = 0, Opaque = 1, Transparent = 2 };

// Local date and time in the program's text form ("yyyy/MM/dd H:mm:ss";
// midnight gives the date alone).
std::string DateStampText(std::time_t when);

// Draws text at the picture's lower left corner: white on a black box
// (Opaque) or white outlined in black over the picture (Transparent).
// Characters other than digits, '/', ':' and ' ' are drawn as blanks.
void DrawDateStamp(Picture& picture, const std::string& text, DateStampMode mode);

}  // namespace kestrum::recording
