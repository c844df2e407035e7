#pragma once
// One application object for the widget tests of a test program.

#include <QApplication>

inline QApplication& UiTestApp()
{
    static int argc = 1;
    static char name[] = "kestrum-ui-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt's GUI down from exit handlers crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
