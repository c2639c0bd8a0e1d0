#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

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

// A key pressed and released on w, as a keyboard sends it.
inline void pressKey(QWidget *w, int key, const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &up);
}

// Types keys one by one, as a keyboard or an input method would; "\b" is a
// backspace.
inline void typeKeys(QWidget *w, const QString &keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            pressKey(w, Qt::Key_Backspace);
        else
            pressKey(w, c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown), QString(c));
    }
}
