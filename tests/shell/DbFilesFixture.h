/*
 * Turns databases into lists of text lines that tests can compare for equality, and sets up a
 * program folder with a working database for each test. The dumps build on one another: a file
 * dump opens its own connection and hands it to the database dump, which reads the rows of each
 * table in a fixed order.
 */
#pragma once

#include "ShellFixture.h"
#include "FixtureKey.h"
#include "platform/ui/Messages.h"
#include "shell/OpenDB.h"
#include "shell/PathFiles.h"

#include <QDir>

// Every row of a table, one text per row, in rowid order.
inline QStringList tableRows(Database &db, const QString &table, const QString &where = QString(),
                             const QVariantList &params = {})
{
    // The where text is pasted in straight after the table name, so it must bring its own leading
    // space and the WHERE word; values belong in params.
    QStringList out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM ") + quoteName(table) + where
                                             + QStringLiteral(" ORDER BY rowid"),
                                         params)) {
        QStringList cells;
        // A marker keeps NULL distinct from an empty string, which would otherwise give the same
        // cell.
        for (const QVariant &v : r)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A whole file: its schema, every row and the counters.
inline QStringList databaseDump(Database &db)
{
    QStringList out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        out << r[0].toString() + QLatin1Char(' ') + r[1].toString() + QStringLiteral(": ") + r[2].toString();
    for (const QString &t : db.tables())
        for (const QString &row : tableRows(db, t))
            out << t + QStringLiteral(" | ") + row;
    // Counters are included because deleting the newest row leaves seq unchanged: two files with
    // equal rows can still hand out different next IDs.
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence ORDER BY name")))
        out << QStringLiteral("seq ") + r[0].toString() + QLatin1Char('=') + r[1].toString();
    return out;
}

inline QStringList fileDump(const QString &path)
{
    Database db;
    db.open(path, FixtureKey::key());
    return databaseDump(db);
}

// A program folder with its folders and path files, and a working database
// "current.mdb" open in gDB.
struct DbFilesFixture : ShellFixture {
    QString current;

    void SetUp() override
    {
        ShellFixture::SetUp();
        setMessageTitle(u("标题"));
        // The order matters: the base SetUp points gstrAppPath at this test's folder first, and
        // OpenDB takes no argument, so the path must be saved before it runs.
        iniSysPaths();
        current = makeDatabase(u("current.mdb"));
        saveDBPath(current, u("current.mdb"));
        ASSERT_TRUE(OpenDB());
    }

    // The line holds the full path, a comma and the file name, as in
    // "<folder>/current.mdb,current.mdb"; trimming drops any line ending.
    QString dbPathLine() { return QString::fromUtf8(readFile(folder.file(u("DBpath.Sys")))).trimmed(); }
    QString backUpPathLine() { return QString::fromUtf8(readFile(folder.file(u("BackUpDBpath.Sys")))).trimmed(); }
    QStringList tempBackups() { return QDir(folder.file(u("tempbackup"))).entryList(QDir::Files, QDir::Name); }
    QString native(const QString &p) { return QDir::toNativeSeparators(p); }
};
