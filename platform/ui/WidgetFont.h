#pragma once
// The font object of a widget: StdFont read from and written to the widget's
// QFont. The character set has no Qt counterpart; it is kept on the widget
// (property "kestrumCharset") so that it reads back as set.

#include "platform/ui/StdFont.h"

class QWidget;

namespace kui {

StdFont StdFontOf(const QWidget& widget);
void ApplyStdFont(QWidget& widget, const StdFont& font);

class WidgetFontTarget final : public FontTarget {
public:
    explicit WidgetFontTarget(QWidget& widget) : m_widget(widget) { }
    StdFont Font() const override { return StdFontOf(m_widget); }
    void SetFont(const StdFont& font) override { ApplyStdFont(m_widget, font); }
    void SetFontName(const std::string& name) override;

private:
    QWidget& m_widget;
};

}  // namespace kui
