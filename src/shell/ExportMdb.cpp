#include "DbCopies.h"
#include "DbFiles.h"
#include "FilePlacing.h"
#include "Paths.h"

#include "core/ExamKey.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ProgramKey.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

// The program's key, for the exported file being built and its check.
class ExportBuilding {
public:
    static ProgramKey key() { return ProgramKey(); }
};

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
// source. Returns the number of rows written, -1 for a table not carried over.
qint64 copyTable(Database &target, Database &source, const QString &table, const QVariantList &key)
{
    const QString stored = target.tableName(table);
    // The new file is made from the program's own layout; a table it does not
    // know is not carried over.
    if (stored.isEmpty())
        return -1;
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
    qint64 written = 0;
    while (read.step()) {
        for (int i = 0; i < n; ++i)
            write.bind(i + 1, read.value(i));
        write.step();
        write.reset();
        ++written;
    }
    // The counter goes on where it stood, so that codes and IDs handed out
    // later match those of the open database.
    if (!source.hasTable(QStringLiteral("sqlite_sequence")))
        return written;
    const QVariant seq =
        source.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {source.tableName(table)});
    if (!seq.isNull()) {
        target.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name=?"), {stored});
        target.exec(QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES (?, ?)"), {stored, seq});
    }
    return written;
}

// The finished file must open, be sound, and hold every row written.
void checkExport(const QString &path, const QHash<QString, qint64> &written)
{
    Database check;
    check.open(path, ExportBuilding::key());
    const QString integrity = check.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QStringLiteral("ok"))
        throw DbError(QStringLiteral("导出的文件没有通过完整性检查：%1").arg(integrity));
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const qint64 rows = check.scalar(QStringLiteral("SELECT count(*) FROM ") + quoteName(it.key())).toLongLong();
        if (rows != it.value())
            throw DbError(QStringLiteral("导出的文件中数据表“%1”有 %2 行，应有 %3 行").arg(it.key(), QString::number(rows), QString::number(it.value())));
    }
}

} // namespace

void exportExam(const Exam &exam, const QString &target, QString *kept)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt, &grade = exam.grade;
    if (!gDB.isOpen())
        throw DbError(QStringLiteral("没有打开的数据库"));
    if (sameFile(target, gDB.path()) || isWorkingDatabase(target))
        throw AppError(QStringLiteral("目标文件就是当前数据库文件"));
    const qint16 gcode = exam.gcode;
    if (gcode <= 0)
        throw AppError(QStringLiteral("没有年级“%1”").arg(grade));
    const QVariantList key{year, xueqi, testt, int(gcode)};
    const QStringList order = copyOrder(gDB);

    // Built, filled and checked beside the target; the target is touched
    // only by the final move.
    const QString path = QFileInfo(target).absoluteFilePath();
    if (!QFileInfo(path).absoluteDir().exists())
        throw DbError(QStringLiteral("无法建立数据库文件“%1”：文件夹不存在").arg(QDir::toNativeSeparators(path)));
    removeLeftovers(folderOf(path));
    const QString building = nameBeside(path, QStringLiteral("building"));
    try {
        {
            CreateDB builder;
            builder.CreateDatabase(building, false, false, QString());
        }
        QHash<QString, qint64> written;
        {
            Database out;
            out.open(building, ExportBuilding::key());
            // The rows come from a database of the program, where they passed
            // the same field rules; an older file may differ in a rule (an
            // empty text), and its rows must still come across whole.
            UncheckedWrites unchecked(out);
            Transaction work(out);
            for (const QString &table : order) {
                const qint64 rows = copyTable(out, gDB, table, key);
                if (rows >= 0)
                    written.insert(out.tableName(table), rows);
            }
            work.commit();
        }
        checkExport(building, written);
    } catch (...) {
        removeDatabaseFile(building);
        throw;
    }
    QString why;
    if (!putInPlace(building, path, &why, QStringLiteral("用新文件代替它"), kept))
        throw DbError(why);
}

bool exportToMdb(const Exam &exam, const QString &target)
{
    bool exported = true;
    try {
        QString kept;
        exportExam(exam, target, &kept);
        if (!kept.isEmpty())
            msgInfo(QStringLiteral("数据库文件《%1》已用导出的数据代替。").arg(fileTitle(target)) + keptCopyText(kept));
    } catch (const AppError &e) {
        showError(e, QStringLiteral("导出数据到“") + QDir::toNativeSeparators(target) + QStringLiteral("”失败："));
        exported = false;
    }
    // The file the export replaced may have had another file's journal.
    tellSetAsideJournals();
    return exported;
}
