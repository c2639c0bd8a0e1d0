#pragma once

#include <QApplication>

// One application object for the widget tests of an executable. It is never
// destroyed: tearing Qt down among the static destructors at exit crashes.
inline QApplication &qtApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}
