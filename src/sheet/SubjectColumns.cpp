#include "SubjectColumns.h"

#include "core/Subjects.h"
#include "db/Globals.h"

#include <QHash>

namespace {

// The columns the main window makes and drops for a subject: all but the
// letter-grade table's, which the letter grades make when they need them.
QVector<SubjectColumn> columnsOf(const QString &subject)
{
    QVector<SubjectColumn> out;
    for (const SubjectColumn &c : subjectColumns(subject))
        if (c.table != QLatin1String("tHSRex"))
            out << c;
    return out;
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
            // A fixed field or another subject's column is not the subject's to drop.
            try {
                if (!subjectColumnProblem(c, r[1].toString()).isEmpty())
                    continue;
            } catch (const DbError &) {
                continue;
            }
            if (!tables.contains(c.table))
                tables << c.table;
            dropped[c.table] << c.column;
        }
    }
    for (const QString &table : tables) {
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
            // A name registered before it was checked makes no column that
            // belongs to something else: it waits, marked, with none.
            if (!subjectNameProblem(r[1].toString()).isEmpty())
                continue;
            for (const SubjectColumn &c : columnsOf(r[1].toString())) {
                if (!gDB.hasColumn(c.table, c.column))
                    gDB.addColumn(c.table, FieldDef::text(c.column, c.size, true));
            }
            gDB.exec(QStringLiteral("UPDATE [tsubs] SET [isNew]=0 WHERE rowid=?"), {r[0]});
        }
    } catch (const DbError &) {
        // The failing subject keeps its mark for the next close.
    }
}
