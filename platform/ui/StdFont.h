#pragma once
// The font object of a control (Name, Size, Charset, Weight and the three
// style flags), and a narrow target that the per-language font procedures
// write to, so that they run without a screen. The widget adapter is
// WidgetFontTarget (WidgetFont.h).

#include <string>

namespace kui {

struct StdFont {
    std::string Name = "Sans Serif";
    double Size = 8.25;  // points
    int Charset = 0;     // 0 Western, 128 Shift-JIS; kept, Qt fonts have none
    int Weight = 400;    // 400 normal, 700 bold
    bool Underline = false;
    bool Italic = false;
    bool Strikethrough = false;
    bool Bold() const { return Weight >= 600; }
    bool operator==(const StdFont&) const = default;
};

class FontTarget {
public:
    virtual ~FontTarget() = default;
    virtual StdFont Font() const = 0;
    virtual void SetFont(const StdFont& font) = 0;
    // The list controls' own FontName property, kept beside the font.
    virtual void SetFontName(const std::string& name) = 0;
};

// A font object that is no control's (tests, and fonts kept for later).
class FontObject final : public FontTarget {
public:
    StdFont Font() const override { return m_font; }
    void SetFont(const StdFont& font) override { m_font = font; }
    void SetFontName(const std::string& name) override { m_font.Name = name; }

private:
    StdFont m_font;
};

}  // namespace kui
