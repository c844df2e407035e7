#pragma once
// Per-language fonts of controls. "japanese" (exactly that, case-sensitive)
// takes the Japanese face, the Shift-JIS character set and the Japanese size;
// every other language a Western face at its own size.

#include <string>

#include "platform/ui/StdFont.h"

namespace ModFont {

// The faces this system has for the ones the program was made with: the
// Western "MS Sans Serif" and "Tahoma" are both the sans face; the Japanese
// user-interface face is a setting (a CJK face when installed).
inline constexpr const char* kWesternFace = "DejaVu Sans";
void SetJapaneseFaceName(const std::string& name);
std::string JapaneseFaceName();

inline constexpr int kCharsetWestern = 0;
inline constexpr int kCharsetShiftJis = 128;

// A control's font.
void SetFont(kui::FontTarget& control, double japaneseSize, int weight, double size,
    const std::string& languageConfig);
// A font object itself (the camera list's and the tab controls' fonts).
void SetStdFont(kui::FontTarget& font, double japaneseSize, int weight, double size,
    const std::string& languageConfig);
// A list control's font, and then its own FontName property to the same name.
void SetFontAndFontName(kui::FontTarget& control, double japaneseSize, int weight, double size,
    const std::string& languageConfig);

}  // namespace ModFont
