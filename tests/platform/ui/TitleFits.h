#pragma once
// Whether a window is wide enough for its own title: a title bar shows the
// title (in bold, in the application's font) between the frame, the window
// icon and at least a close button; a narrower window gets it shortened.

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

inline ::testing::AssertionResult TitleFits(const QWidget& window)
{
    constexpr int kFrameIconAndCloseButton = 100;
    QFont font = QApplication::font();
    font.setBold(true);
    const int needed =
        QFontMetrics(font).horizontalAdvance(window.windowTitle()) + kFrameIconAndCloseButton;
    if (window.width() >= needed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
        << "\"" << window.windowTitle().toStdString() << "\" needs " << needed
        << " pixels, the window is " << window.width();
}
