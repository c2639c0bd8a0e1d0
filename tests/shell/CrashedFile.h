#pragma once

#include "TestSupport.h"
#include "FixtureKey.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <QFile>

// Leaves the score database at path as a crash in the middle of a write
// leaves it: pages of the unfinished change (a new table "filler" and grade 1
// renamed "改了") already in the file, and the old pages in "path-journal",
// which restores the file as it was when the engine next opens it.
// alsoInTheUnit, when given, is one more statement of the unfinished change.
inline void leaveCrashedMidWriteWith(const QString &path, const QString &alsoInTheUnit)
{
    const QString file = path + QStringLiteral(".crashed");
    const QString journal = path + QStringLiteral("-journal");
    {
        Database db;
        db.open(path, FixtureKey::key());
        // A small cache that spills makes the engine write changed pages
        // into the file before the change is complete, as a large write of
        // a connection that lets its cache spill does.
        db.exec(QStringLiteral("PRAGMA cache_spill=ON"));
        db.exec(QStringLiteral("PRAGMA cache_size=10"));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("CREATE TABLE filler(x)"));
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO filler VALUES (randomblob(3000))"));
        db.exec(QStringLiteral("UPDATE tGrade SET Grade='改了' WHERE Gcode=1"));
        if (!alsoInTheUnit.isEmpty())
            db.exec(alsoInTheUnit);
        QFile::copy(path, file);
        QFile::copy(journal, journal + QStringLiteral(".crashed"));
        db.exec(QStringLiteral("ROLLBACK"));
    }
    QFile::remove(path);
    QFile::rename(file, path);
    QFile::rename(journal + QStringLiteral(".crashed"), journal);
}

inline void leaveCrashedMidWrite(const QString &path)
{
    leaveCrashedMidWriteWith(path, QString());
}
