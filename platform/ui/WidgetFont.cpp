/*
 * Converts between a widget's QFont and StdFont in both directions. Family, size, weight and style
 * travel through the QFont, while the character set travels through a dynamic property of the
 * widget, so reading and writing must use the same property name.
 */
#include "platform/ui/WidgetFont.h"

#include <QFont>
#include <QVariant>
#include <QWidget>

namespace kui {
namespace {
constexpr const char* kCharsetProperty = "kestrumCharset";
}  // namespace

StdFont StdFontOf(const QWidget& widget)
{
    const QFont f = widget.font();
    StdFont font;
    font.Name = f.family().toStdString();
    // pointSizeF() is negative for a font sized in pixels; at 0.75 points per pixel, 16 pixels
    // then read as 12 points.
    font.Size = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 0.75;
    font.Weight = f.weight() >= QFont::Bold ? 700
        : f.weight() <= QFont::Normal       ? 400
                                            : static_cast<int>(f.weight());
    font.Underline = f.underline();
    font.Italic = f.italic();
    font.Strikethrough = f.strikeOut();
    const QVariant charset = widget.property(kCharsetProperty);
    font.Charset = charset.isValid() ? charset.toInt() : 0;
    return font;
}

void ApplyStdFont(QWidget& widget, const StdFont& font)
{
    // Starting from the current font keeps whatever is not set below, including the size when Size
    // is 0 or less.
    QFont f = widget.font();
    f.setFamily(QString::fromStdString(font.Name));
    if (font.Size > 0)
        f.setPointSizeF(font.Size);
    f.setWeight(font.Weight >= 700 ? QFont::Bold
            : font.Weight <= 400   ? QFont::Normal
                                   : static_cast<QFont::Weight>(font.Weight));
    f.setUnderline(font.Underline);
    f.setItalic(font.Italic);
    f.setStrikeOut(font.Strikethrough);
    widget.setFont(f);
    widget.setProperty(kCharsetProperty, font.Charset);
}

void WidgetFontTarget::SetFontName(const std::string& name)
{
    QFont f = m_widget.font();
    f.setFamily(QString::fromStdString(name));
    m_widget.setFont(f);
}

}  // namespace kui
