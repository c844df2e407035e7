#pragma once
// The one QApplication of a test executable that shows windows.

#include <QApplication>

namespace kestrum::test {

inline QApplication& App()
{
    static int argc = 1;
    static char name[] = "kestrum-test";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace kestrum::test
