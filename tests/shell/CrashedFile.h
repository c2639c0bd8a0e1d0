#pragma once

#include "TestSupport.h"
#include "FixtureKey.h"
#include "KilledCommit.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <QFile>

#include <functional>

// What a crash in the middle of a write leaves of the file at path: the
// file and its journal are kept as they stand now, endTheUnit rolls the
// write back and closes its connection, and the kept pair is put in place.
inline void keepAsACrashLeavesIt(const QString &path, const std::function<void()> &endTheUnit)
{
    const QString journal = path + QStringLiteral("-journal");
    const QString crashed = QStringLiteral(".crashed");
    EXPECT_TRUE(QFile::copy(path, path + crashed));
    EXPECT_TRUE(QFile::copy(journal, journal + crashed));
    endTheUnit();
    QFile::remove(path);
    QFile::rename(path + crashed, path);
    QFile::rename(journal + crashed, journal);
}

// Leaves the score database at path as the program killed in the middle of
// its commit leaves it: every page of the unfinished change (a new table
// "filler" and grade 1 renamed "改了") already in the file, page 1 with
// them, and the old pages in "path-journal", which restores the file as it
// was when the engine next opens it. alsoInTheUnit, when given, is one more
// statement of the unfinished change; firstInTheUnit, when given, comes
// before the rest.
inline void leaveCrashedMidWriteWith(const QString &path, const QString &alsoInTheUnit,
                                     const QString &firstInTheUnit = QString())
{
    EXPECT_TRUE(killInTheCommit(path, FixtureKey::key(), [&](Database &db) {
        if (!firstInTheUnit.isEmpty())
            db.exec(firstInTheUnit);
        db.exec(QStringLiteral("CREATE TABLE filler(x)"));
        for (int i = 0; i < 200; ++i)
            db.exec(QStringLiteral("INSERT INTO filler VALUES (randomblob(3000))"));
        db.exec(QStringLiteral("UPDATE tGrade SET Grade='改了' WHERE Gcode=1"));
        if (!alsoInTheUnit.isEmpty())
            db.exec(alsoInTheUnit);
    }));
}

inline void leaveCrashedMidWrite(const QString &path)
{
    leaveCrashedMidWriteWith(path, QString());
}
