#pragma once
// One application object for the widget tests of a test program.

#include <QApplication>

inline QApplication& UiTestApp()
{
    static int argc = 1;
    static char name[] = "kestrum-ui-test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
