#pragma once

// What a command changed in the whole database: every row of every table,
// and the schema, before and after, and the rows that differ between them.

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QSet>
#include <QString>
#include <QStringList>

// "tHSR 12|2024~2025学年|…": the table, the rowid and every field, Null as
// <null>; the schema's entries first.
inline QStringList databaseRows()
{
    QStringList out;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        out << r[0].toString() + QLatin1Char(' ') + r[1].toString() + QStringLiteral(": ") + r[2].toString();
    for (const QString &table : gDB.tables())
        for (const QVariantList &r :
             gDB.rows(QStringLiteral("SELECT rowid,* FROM %1 ORDER BY rowid").arg(quoteName(table)))) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << table + QLatin1Char(' ') + cells.join(QLatin1Char('|'));
        }
    return out;
}

// The rows of before that after no longer holds ("- …") and the rows
// after holds that before did not ("+ …"), in their order.
inline QStringList databaseChanges(const QStringList &before, const QStringList &after)
{
    const QSet<QString> was(before.begin(), before.end()), is(after.begin(), after.end());
    QStringList out;
    for (const QString &row : before)
        if (!is.contains(row))
            out << QStringLiteral("- ") + row;
    for (const QString &row : after)
        if (!was.contains(row))
            out << QStringLiteral("+ ") + row;
    return out;
}

// A row of databaseRows with one field (counted from 0 after the rowid)
// given another value.
inline QString withField(const QString &row, int field, const QString &value)
{
    QStringList cells = row.split(QLatin1Char('|'));
    cells[field + 1] = value;
    return cells.join(QLatin1Char('|'));
}

// The place of a field among a table's fields, counted from 0 as withField
// counts; -1 when the table has no such field.
inline int fieldIndex(const QString &table, const QString &field)
{
    int i = 0;
    for (const QVariantList &r : gDB.rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table)))) {
        if (r[1].toString().compare(field, Qt::CaseInsensitive) == 0)
            return i;
        ++i;
    }
    return -1;
}

// The row of a table with that rowid among rows of databaseRows; empty
// when there is none.
inline QString rowOf(const QStringList &rows, const QString &table, qint64 rowid)
{
    const QString head = table + QLatin1Char(' ') + QString::number(rowid) + QLatin1Char('|');
    for (const QString &r : rows)
        if (r.startsWith(head))
            return r;
    return QString();
}

// One field of one row given a value.
struct CellChange {
    QString table;
    qint64 rowid;
    QString field;
    QString value;
};

// What databaseChanges gives when exactly these cells of before changed.
inline QStringList cellChanges(const QStringList &before, const QList<CellChange> &cells)
{
    QStringList gone, came;
    for (const QString &row : before) {
        QString now = row;
        for (const CellChange &c : cells)
            if (row.startsWith(c.table + QLatin1Char(' ') + QString::number(c.rowid) + QLatin1Char('|')))
                now = withField(now, fieldIndex(c.table, c.field), c.value);
        if (now != row) {
            gone << QStringLiteral("- ") + row;
            came << QStringLiteral("+ ") + now;
        }
    }
    return gone + came;
}
