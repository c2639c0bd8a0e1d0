#pragma once

#include <QThreadPool>

// Qt shares the painting of large areas (fills, scaled and converted
// pictures) among the threads of its global pool and waits for them; a
// thread the system refuses (its memory held to a limit, ulimit -v) is
// waited for for ever, and the program hangs. Small stacks ask the system
// for little, and threads kept once made do not ask again later, when the
// program holds more.
inline void spareThePaintingThreads()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setStackSize(256 * 1024);
    pool->setExpiryTimeout(-1);
}
