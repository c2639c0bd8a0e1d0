/*
 * Holds the rule for what counts as a student's name and carries corrected names into every table
 * listed in kNameCopies. renameStudents filters the requested names by that rule, then updates
 * table by table in batches within one transaction; renameStudent is the same path with one entry.
 * A new table that copies names only needs a row in kNameCopies, which studentNameCopies also
 * hands to callers.
 */
#include "StudentNames.h"

#include "ScoreText.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <QStringList>
#include <QVariantList>

#include <algorithm>

namespace {

// The column names are kept per table because their spelling differs, such as Id and ID.
struct NameCopy {
    const char *table;
    const char *id;
    const char *name;
};

// Every table of the layout whose rows carry a student's name by his ID.
constexpr NameCopy kNameCopies[] = {
    {"tStu", "Id", "StName"},       {"tXNCN", "ID", "StName"}, {"backUptXNCN", "ID", "StName"},
    {"tHSR", "ID", "stname"},       {"tABSR", "ID", "stname"}, {"tKaoShiBianPai", "ID", "stName"},
    {"tHSRex", "ID", "stname"},     {"MoreSR", "ID", "stname"},
};

// Students per statement: two bound values each, well inside the engine's
// limit, and one pass over each table per batch.
constexpr int kBatch = 400;

} // namespace

QString studentNameRefusal(const QString &name)
{
    // all_of is true for an empty range, so an empty name is refused without a test of its own.
    return std::all_of(name.begin(), name.end(), isScoreBlank) ? QStringLiteral("没有姓名") : QString();
}

QString keptNameMessage(const QString &kept)
{
    // Asking for the refusal of an empty name keeps its wording in one place.
    return studentNameRefusal(QString()) + QStringLiteral("：学生的姓名不能为空，仍为“%1”").arg(kept);
}

void renameStudents(Database &db, const QHash<qint64, QString> &names)
{
    QList<std::pair<qint64, QString>> renames;
    // Unusable entries are dropped before the transaction opens, so a request with nothing valid
    // writes nothing.
    for (auto it = names.begin(); it != names.end(); ++it)
        if (it.key() > 0 && studentNameRefusal(it.value()).isEmpty())
            renames.append({it.key(), it.value()});
    if (renames.isEmpty())
        return;
    Transaction unit(db);
    for (const NameCopy &copy : kNameCopies) {
        // A table this database does not have gives an empty name and is skipped.
        const QString table = db.tableName(QString::fromLatin1(copy.table));
        if (table.isEmpty())
            continue;
        const QString t = quoteName(table), id = quoteName(QString::fromLatin1(copy.id)),
                      name = quoteName(QString::fromLatin1(copy.name));
        // 1000 renames run as batches of 400, 400 and 200, at most 800 bound values each.
        for (qsizetype from = 0; from < renames.size(); from += kBatch) {
            const qsizetype n = std::min<qsizetype>(kBatch, renames.size() - from);
            QStringList rows;
            QVariantList values;
            for (qsizetype i = from; i < from + n; ++i) {
                rows << QStringLiteral("(?,?)");
                values << renames[i].first << renames[i].second;
            }
            // Looks up the new name for the row being updated; the hash holds each ID once, so
            // there is one match at most.
            const QString corrected = QStringLiteral("(SELECT r.n FROM r WHERE r.i=%1.%2)").arg(t, id);
            // Names are stored without regard to letter case; a correction
            // of the case alone is a correction too.
            db.exec(QStringLiteral("WITH r(i,n) AS (VALUES %1) UPDATE %2 SET %3=%4 WHERE %5 IN (SELECT i FROM r) "
                                   "AND %3 IS NOT %4 COLLATE BINARY")
                        .arg(rows.join(QLatin1Char(',')), t, name, corrected, id),
                    values);
        }
    }
    unit.commit();
}

QVector<StudentNameCopy> studentNameCopies()
{
    QVector<StudentNameCopy> out;
    for (const NameCopy &copy : kNameCopies)
        out.append({QString::fromLatin1(copy.table), QString::fromLatin1(copy.id), QString::fromLatin1(copy.name)});
    return out;
}

void renameStudent(Database &db, qint64 id, const QString &name)
{
    renameStudents(db, {{id, name}});
}
