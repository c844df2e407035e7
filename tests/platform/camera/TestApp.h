#pragma once
// One QApplication for the widgets of a test program.

#include <QApplication>
#include <QCoreApplication>

namespace camtest {

inline void EnsureApp()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

}  // namespace camtest
