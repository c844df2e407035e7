#pragma once
// One application object for the widget tests of a test program.

#include <QApplication>

namespace kestrum::test {

inline QApplication& WidgetTestApp()
{
    static int argc = 1;
    static char name[] = "kestrum-mainwindow-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt's GUI down from exit handlers crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kestrum::test
