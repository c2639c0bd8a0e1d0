/*
 * Turns the marks in tsubs into changes of the score tables, with columnsOf naming the tables and
 * columns a subject uses. Dropping gathers the columns of all marked subjects first, then rebuilds
 * table by table; adding goes subject by subject and clears each mark last. Both catch DbError
 * themselves, so the caller is not told of a failure.
 */
#include "SubjectColumns.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>

namespace {

struct SubjectColumn {
    QString table;
    QString column;
    int size;
};

// The columns of a subject in the score tables, in the order they are made.
QVector<SubjectColumn> columnsOf(const QString &subject)
{
    // A subject X gives X in tHSR, tte and tABSR, and also X1 and X2 in tABSR.
    return {{QStringLiteral("tHSR"), subject, 10},
            {QStringLiteral("tte"), subject, 20},
            {QStringLiteral("tABSR"), subject, 20},
            {QStringLiteral("tABSR"), subject + QLatin1Char('1'), 20},
            {QStringLiteral("tABSR"), subject + QLatin1Char('2'), 20}};
}

} // namespace

void dropDeletedSubColumns()
{
    std::vector<QVariantList> marked;
    try {
        marked = gDB.rows(QStringLiteral("SELECT rowid,[Subject] FROM [tsubs] WHERE [isNew]=-1 ORDER BY rowid"));
    } catch (const DbError &) {
        return;
    }
    if (marked.empty())
        return;
    // One rebuild per table drops every column that goes from it.
    QStringList tables;
    QHash<QString, QStringList> dropped;
    for (const QVariantList &r : marked) {
        for (const SubjectColumn &c : columnsOf(r[1].toString())) {
            if (!tables.contains(c.table))
                tables << c.table;
            dropped[c.table] << c.column;
        }
    }
    for (const QString &table : tables) {
        // The try stands inside the loop so that a table that fails does not keep the next ones
        // from being rebuilt.
        try {
            if (!gDB.hasTable(table))
                continue;
            std::vector<FieldDef> kept;
            bool any = false;
            for (const FieldDef &f : gDB.columns(table)) {
                bool goes = false;
                for (const QString &c : dropped[table])
                    goes = goes || f.name.compare(c, Qt::CaseInsensitive) == 0;
                if (goes)
                    any = true;
                else
                    kept.push_back(f);
            }
            // A table with nothing to drop is spared the rebuild, and one that would lose its last
            // column is left alone.
            if (any && !kept.empty())
                gDB.rebuildTable(table, kept);
        } catch (const DbError &) {
            // Passed over: the columns stay, the subject goes all the same.
        }
    }
    for (const QVariantList &r : marked) {
        try {
            gDB.exec(QStringLiteral("DELETE FROM [tsubs] WHERE rowid=?"), {r[0]});
        } catch (const DbError &) {
        }
    }
}

void addNewSubColumns()
{
    try {
        const auto marked =
            gDB.rows(QStringLiteral("SELECT rowid,[Subject] FROM [tsubs] WHERE [isNew]=1 ORDER BY rowid"));
        for (const QVariantList &r : marked) {
            for (const SubjectColumn &c : columnsOf(r[1].toString())) {
                if (!gDB.hasColumn(c.table, c.column))
                    gDB.addColumn(c.table, FieldDef::text(c.column, c.size, true));
            }
            // Runs after all five columns are there. A failure halfway leaves isNew at 1, and the
            // next pass skips the finished columns through hasColumn.
            gDB.exec(QStringLiteral("UPDATE [tsubs] SET [isNew]=0 WHERE rowid=?"), {r[0]});
        }
    } catch (const DbError &) {
        // The failing subject keeps its mark for the next close.
    }
}
