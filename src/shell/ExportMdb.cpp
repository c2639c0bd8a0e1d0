#include "DbCopies.h"
#include "DbFiles.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <QDir>

namespace {

// Tables whose rows belong to one exam, and the fields of their key.
struct ExamFilter {
    const char *table;
    QStringList fields; // bound in the order year, semester, exam type, grade code
};

QStringList examKey(const char *gradeField)
{
    return {QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT"), QString::fromLatin1(gradeField)};
}

const std::vector<ExamFilter> &examFilters()
{
    static const std::vector<ExamFilter> filters = {
        {"tHSR", examKey("Grade")},
        {"tABSR", examKey("Grade")},
        {"tHSRex", examKey("Grade")},
        {"MoreSR", examKey("Grade")},
        {"tavgpm", examKey("Grade")},
        // An arrangement belongs to the grade whose rooms it uses.
        {"tKaoShiBianPai", examKey("GradeID")},
        {"tClsx", examKey("Grade")},
        {"tePingGuBiao", examKey("Grade")},
        {"SetTongjifanWei", examKey("Grade")},
        // The rooms of an exam serve every grade.
        {"tKaoShiCanShu", {QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT")}},
        // The class rolls: the grade in that school year.
        {"tXNCN", {QStringLiteral("Year"), QString(), QString(), QStringLiteral("Grade")}},
    };
    return filters;
}

// Tables a copy of one exam leaves out: the school's own record, the subject
// limits, the backup of the class rolls, and tables a new file does not have.
bool leftOut(const QString &table)
{
    static const QStringList names = {QStringLiteral("School"), QStringLiteral("tsubdim"), QStringLiteral("Home"),
                                      QStringLiteral("Sc"),     QStringLiteral("Cq"),      QStringLiteral("ttemcls"),
                                      QStringLiteral("ttesub")};
    return names.contains(table, Qt::CaseInsensitive) || table.startsWith(QStringLiteral("backUp"), Qt::CaseInsensitive)
        || table.startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive)
        || table.startsWith(QStringLiteral("temp"), Qt::CaseInsensitive);
}

// The copy order: the students, the class rolls and the scores first, then
// the other tables as the open database lists them.
QStringList copyOrder(Database &source)
{
    const QStringList all = source.tables();
    QStringList order;
    for (const QString &first : {QStringLiteral("tStu"), QStringLiteral("tXNCN"), QStringLiteral("tHSR")}) {
        const QString stored = source.tableName(first);
        if (!stored.isEmpty())
            order << stored;
    }
    for (const QString &t : all)
        if (!order.contains(t, Qt::CaseInsensitive) && !leftOut(t))
            order << t;
    return order;
}

// The WHERE clause and its values for table; empty for a table copied whole.
QString filterOf(const QString &table, const QVariantList &key, QVariantList &params)
{
    for (const ExamFilter &f : examFilters()) {
        if (table.compare(QString::fromLatin1(f.table), Qt::CaseInsensitive) != 0)
            continue;
        QStringList terms;
        for (int i = 0; i < f.fields.size(); ++i) {
            if (f.fields[i].isEmpty())
                continue;
            terms << quoteName(f.fields[i]) + QStringLiteral("=?");
            params << key[i];
        }
        return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
    }
    return {};
}

// Replaces the rows of the target's table by those of the source, widening
// the target by the source's columns it lacks (subjects the user added). Rows
// go across through bound values, so that nothing is ever written to the
// source.
void copyTable(Database &target, Database &source, const QString &table, const QVariantList &key)
{
    const QString stored = target.tableName(table);
    // The new file is made from the program's own layout; a table it does not
    // know is not carried over.
    if (stored.isEmpty())
        return;
    QStringList columns, marks;
    for (const FieldDef &f : source.columns(table)) {
        if (!target.hasColumn(stored, f.name))
            target.addColumn(stored, f);
        columns << quoteName(f.name);
        marks << QStringLiteral("?");
    }
    target.exec(QStringLiteral("DELETE FROM ") + quoteName(stored));
    QVariantList params;
    const QString where = filterOf(table, key, params);
    Statement read(source, QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                               + quoteName(table) + where + QStringLiteral(" ORDER BY rowid"));
    read.bindAll(params);
    Statement write(target, QStringLiteral("INSERT INTO ") + quoteName(stored) + QLatin1Char('(')
                                + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (")
                                + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    const int n = int(columns.size());
    while (read.step()) {
        for (int i = 0; i < n; ++i)
            write.bind(i + 1, read.value(i));
        write.step();
        write.reset();
    }
    // The counter goes on where it stood, so that codes and IDs handed out
    // later match those of the open database.
    if (!source.hasTable(QStringLiteral("sqlite_sequence")))
        return;
    const QVariant seq =
        source.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {source.tableName(table)});
    if (!seq.isNull()) {
        target.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"), {stored});
        target.exec(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES (?, ?)"), {stored, seq});
    }
}

} // namespace

void exportExam(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                const QString &target)
{
    if (!gDB.isOpen())
        throw DbError(QStringLiteral("没有打开的数据库"));
    if (sameFile(target, gDB.path()) || isWorkingDatabase(target))
        throw DbError(QStringLiteral("目标文件就是当前数据库文件"));
    const qint16 gcode = getGcode(grade);
    if (gcode <= 0)
        throw DbError(QStringLiteral("没有年级“%1”").arg(grade));
    const QVariantList key{year, xueqi, testt, int(gcode)};
    const QStringList order = copyOrder(gDB);

    Database out;
    out.open(target, ScoreSchema::dbPassword());
    // The rows come from a database of the program, where they passed the
    // same field rules; an older file may differ in a rule (an empty text),
    // and its rows must still come across whole.
    UncheckedWrites unchecked(out);
    Transaction work(out);
    for (const QString &table : order)
        copyTable(out, gDB, table, key);
    work.commit();
}

bool exportToMdb(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                 const QString &target)
{
    try {
        exportExam(year, xueqi, testt, grade, target);
    } catch (const DbError &e) {
        msgError(QStringLiteral("导出数据到“%1”失败：%2").arg(QDir::toNativeSeparators(target), e.message()));
        return false;
    }
    return true;
}
