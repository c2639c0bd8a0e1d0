#pragma once

// The work judging a skin does, counted as the machine does not change it:
// the bytes the process reads (the kernel's count) and the widgets polished
// (each window laid out polishes its widgets).

#include "ProcessRun.h"

#include <QApplication>
#include <QEvent>

#include <unistd.h>

struct SkinWork {
    qint64 bytes = 0;
    int polished = 0;
};

template <class Judge> SkinWork workOf(Judge &&judge)
{
    struct Polishes : QObject {
        int count = 0;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Polish && object->isWidgetType())
                ++count;
            return false;
        }
    } polishes;
    qApp->installEventFilter(&polishes);
    const qint64 from = bytesRead(::getpid());
    judge();
    const qint64 bytes = bytesRead(::getpid()) - from;
    qApp->removeEventFilter(&polishes);
    return {bytes, polishes.count};
}

// A picture's head, what its size is read from, and the kernel's count
// file itself.
constexpr qint64 kSkinPictureHeadBytes = 64 * 1024;
