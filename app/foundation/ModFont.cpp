/*
 * Picks a font's face, size and character set from the language text and writes them to a font
 * target. The public setters all go through Apply, which reads the target's current font,
 * overwrites the listed fields and stores it back, so a field it does not name keeps its value.
 * The Japanese face is shared by the whole process; changing it affects later calls, not fonts
 * already set.
 */
#include "app/foundation/ModFont.h"

namespace ModFont {
namespace {

std::string g_japaneseFace = "Noto Sans CJK JP";

bool IsJapanese(const std::string& languageConfig)
{
    return languageConfig == "japanese";
}

std::string Apply(kui::FontTarget& target, double japaneseSize, int weight, double size,
    const std::string& languageConfig)
{
    const bool japanese = IsJapanese(languageConfig);
    kui::StdFont font = target.Font();
    font.Name = japanese ? g_japaneseFace : kWesternFace;
    font.Size = japanese ? japaneseSize : size;
    font.Charset = japanese ? kCharsetShiftJis : kCharsetWestern;
    font.Weight = weight;
    font.Underline = false;
    font.Italic = false;
    font.Strikethrough = false;
    target.SetFont(font);
    return font.Name;
}

}  // namespace

void SetJapaneseFaceName(const std::string& name)
{
    g_japaneseFace = name;
}
std::string JapaneseFaceName()
{
    return g_japaneseFace;
}

void SetFont(kui::FontTarget& control, double japaneseSize, int weight, double size,
    const std::string& languageConfig)
{
    Apply(control, japaneseSize, weight, size, languageConfig);
}

void SetStdFont(kui::FontTarget& font, double japaneseSize, int weight, double size,
    const std::string& languageConfig)
{
    Apply(font, japaneseSize, weight, size, languageConfig);
}

void SetFontAndFontName(kui::FontTarget& control, double japaneseSize, int weight, double size,
    const std::string& languageConfig)
{
    // Apply has stored the font before the face name it returns is written separately, so both
    // names agree.
    control.SetFontName(Apply(control, japaneseSize, weight, size, languageConfig));
}

}  // namespace ModFont
