/*
 * Checks which face, size and character set the three ModFont setters choose for a language, using
 * a target that records what it is given. The setters share one Japanese face name, which can be
 * replaced while the program runs.
 */
#include "app/foundation/ModFont.h"

#include <gtest/gtest.h>

namespace {

// Remembers the font and the list control's own FontName separately.
class RecordingTarget final : public kui::FontTarget {
public:
    kui::StdFont Font() const override { return font; }
    void SetFont(const kui::StdFont& f) override { font = f; }
    void SetFontName(const std::string& name) override { fontName = name; }
    // Size, character set, weight and the three flags all start different from what the tests
    // expect, so a field the setter forgets shows up.
    kui::StdFont font {"Arial", 20, 1, 700, true, true, true};
    std::string fontName;
};

TEST(ModFontTest, FontFollowsTheLanguageExactly)
{
    struct Case {
        const char* language;
        std::string name;
        double size;
        int charset;
    } cases[] = {
        {"english", ModFont::kWesternFace, 8.25, 0},
        {"japanese", "Noto Sans CJK JP", 9, 128},
        {"Japanese", ModFont::kWesternFace, 8.25, 0},  // the compare is exact
        {"", ModFont::kWesternFace, 8.25, 0},
    };
    for (const auto& c : cases) {
        // Every setter gets both sizes: "japanese" takes the first, 9, and any other language
        // takes the later 8.25.
        for (auto set : {&ModFont::SetFont, &ModFont::SetStdFont, &ModFont::SetFontAndFontName}) {
            RecordingTarget target;
            set(target, 9, 400, 8.25, c.language);
            EXPECT_EQ(
                target.font, (kui::StdFont {c.name, c.size, c.charset, 400, false, false, false}))
                << c.language;
        }
    }
}

TEST(ModFontTest, OnlyTheListFormSetsTheFontName)
{
    RecordingTarget plain, list;
    ModFont::SetFont(plain, 11.25, 700, 8.25, "japanese");
    ModFont::SetFontAndFontName(list, 11.25, 700, 8.25, "japanese");
    EXPECT_EQ(plain.fontName, "");
    EXPECT_EQ(list.fontName, "Noto Sans CJK JP");
    EXPECT_EQ(list.font.Size, 11.25);
    EXPECT_EQ(list.font.Weight, 700);
    ModFont::SetJapaneseFaceName("IPAGothic");
    ModFont::SetFontAndFontName(list, 9, 400, 8.25, "japanese");
    EXPECT_EQ(list.fontName, "IPAGothic");
    // The face name is shared by the whole process, so it is put back for tests that run later.
    ModFont::SetJapaneseFaceName("Noto Sans CJK JP");
}

}  // namespace
