#pragma once

// School files for the layer's tests: made, counted and copied over as
// another program would.
#include "TestSupport.h"
#include "platform/db/Database.h"

#include <QFile>
#include <QFileInfo>

// A school's file of one table t, its rows numbered from 0.
inline void makeNumberedFile(const QString &path, const DbKey &key, int rows)
{
    Database db;
    db.create(path, key);
    db.execScript(u("CREATE TABLE t(n INTEGER)"));
    for (int i = 0; i < rows; ++i)
        db.exec(u("INSERT INTO t(n) VALUES (?)"), {i});
}

inline qint64 rowsIn(const QString &path, const DbKey &key)
{
    Database db;
    db.open(path, key);
    return db.scalar(u("SELECT count(*) FROM t")).toLongLong();
}

// As `cp from to` onto a file that exists: the same inode, new bytes.
inline void copyInPlace(const QString &from, const QString &to)
{
    QFile out(to);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::ExistingOnly));
    ASSERT_EQ(out.write(readFile(from)), QFileInfo(from).size());
}
