// The card table MoreSR: one row per student of a year and grade with the
// values of up to four exams side by side, rebuilt for the multi-exam card.
#include "CardLayouts.h"
#include "CardWorking.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/Subjects.h"
#include "core/SubjectColumns.h"
#include "core/Totals.h"
#include "db/ColumnOwners.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/framework/StatsData.h"

#include <algorithm>

namespace {

const QStringList &studentFields()
{
    static const QStringList f{QStringLiteral("ID"),     QStringLiteral("Year"),   QStringLiteral("Grade"),
                               QStringLiteral("stname"), QStringLiteral("num"),    QStringLiteral("cls"),
                               QStringLiteral("StCode"), QStringLiteral("zkh"),    QStringLiteral("bmh")};
    return f;
}

const QString kSuffixes[4] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"), QStringLiteral("四")};

// The copy rule: Null and the empty text are never written, numbers always.
bool written(const QVariant &v)
{
    if (v.isNull())
        return false;
    return !(v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// The rows of the set as they will be stored: the target columns, and one
// value list per row (a null value is not written, the column keeps its
// default).
struct CardSet {
    QStringList columns;
    std::vector<QVariantList> rows;
    int studentCount = 0; // the first columns are the student fields
    int subjectCount = 0;

    // Column of exam k (1..4) for the source column j after the student
    // fields: subjects, then total, grade rank, class rank.
    int examColumn(int k, int j) const { return studentCount + (k - 1) * (subjectCount + 3) + j; }
};

CardSet emptySet(const QStringList &subjects)
{
    CardSet set;
    set.columns = studentFields();
    set.studentCount = int(set.columns.size());
    set.subjectCount = int(subjects.size());
    for (int k = 1; k <= 4; ++k) {
        for (const QString &s : subjects)
            set.columns << moreSrSubjectColumn(s, k);
        set.columns << moreSrTotalColumn(k) << moreSrGradeRankColumn(k) << moreSrClassRankColumn(k);
    }
    return set;
}

// Writes one score row (student fields, then subjects, 总分, 年段名次, 班级名次,
// as read) into a set row by the copy rule, with exam k's columns.
void copyRow(const CardSet &set, QVariantList &target, const QVariantList &source, int k)
{
    for (int i = 0; i < set.studentCount; ++i)
        if (written(source[i]))
            target[i] = source[i];
    for (int j = 0; j < set.subjectCount + 3; ++j)
        if (written(source[set.studentCount + j]))
            target[set.examColumn(k, j)] = source[set.studentCount + j];
}

void addSet(CardSet &set, const ScoreRowsRead &exam, int k)
{
    for (const QVariantList &row : exam.rows) {
        QVariantList target(set.columns.size());
        copyRow(set, target, row, k);
        set.rows.push_back(std::move(target));
    }
}

// Each set row takes the first score row of its ID in the exam's order; a
// row without a match stays as it is.
void mergeSet(CardSet &set, const ScoreRowsRead &exam, int k)
{
    QHash<QString, int> firstOfId;
    firstOfId.reserve(qsizetype(exam.rows.size()));
    for (int i = int(exam.rows.size()) - 1; i >= 0; --i)
        if (!exam.rows[size_t(i)][0].isNull())
            firstOfId.insert(exam.rows[size_t(i)][0].toString(), i);
    for (QVariantList &target : set.rows) {
        if (target[0].isNull())
            continue;
        const auto it = firstOfId.constFind(target[0].toString());
        if (it != firstOfId.cend())
            copyRow(set, target, exam.rows[size_t(*it)], k);
    }
}

// The four columns of every ticked subject in MoreSR, made when missing.
void addSubjectColumns(const QStringList &subjects)
{
    const TableDef def = gDB.tableDef(QStringLiteral("MoreSR"));
    for (const QString &s : subjects) {
        const QString why = checkIdentifier(s);
        if (!why.isEmpty())
            throw AppError(QStringLiteral("科目名“%1”不能使用：%2").arg(s, why));
        // A column that stands for another name would take its scores.
        const QString taken = subjectColumnsRefusal(s, ColumnOwners::ofSubjectIn(QStringLiteral("MoreSR"), s));
        if (!taken.isEmpty())
            throw AppError(QStringLiteral("科目名“%1”不能使用：%2").arg(s, taken));
        for (int k = 1; k <= 4; ++k)
            if (!def.field(moreSrSubjectColumn(s, k)))
                addSubjectColumn(QStringLiteral("MoreSR"), moreSrSubjectColumn(s, k), 10);
    }
}

} // namespace

QString moreSrSubjectColumn(const QString &subject, int k)
{
    return subject + QString::number(k);
}
QString moreSrTotalColumn(int k)
{
    return QStringLiteral("总分") + kSuffixes[k - 1];
}
QString moreSrGradeRankColumn(int k)
{
    return QStringLiteral("段名") + kSuffixes[k - 1];
}
QString moreSrClassRankColumn(int k)
{
    return QStringLiteral("班名") + kSuffixes[k - 1];
}

void fillMoreSr(const MoreSrRequest &r, const Progress &progress)
{
    progress.setValue(10);
    requireColumns(QStringLiteral("tHSR"), r.subjects);
    if (!gDB.hasTable(QStringLiteral("MoreSR")))
        throw AppError(QStringLiteral("数据库中没有数据表MoreSR，请先升级数据库!"));

    // Everything is read first: the score rows of the four exams, with the
    // working totals and ranks put in when asked.
    QStringList columns = studentFields();
    columns += r.subjects;
    columns << QStringLiteral("总分") << QStringLiteral("年段名次") << QStringLiteral("班级名次");
    std::array<ScoreRowsRead, 4> exams;
    std::array<Exam, 4> keys;
    for (int c = 0; c < 4; ++c) {
        keys[size_t(c)] = Exam::of(r.year, r.exams[size_t(c)].xueqi, r.exams[size_t(c)].testt, r.grade);
        const ExamRows where(keys[size_t(c)]);
        exams[size_t(c)] = readScoreRows(columns, where.where, where.params, {});
        exams[size_t(c)].sortByRowid();
    }
    if (r.calcAgain)
        for (int c = 0; c < 4; ++c)
            if (!exams[size_t(c)].rows.empty())
                exams[size_t(c)].apply(
                    cardWorkingValues(keys[size_t(c)], r.subjects, r.ticked, r.unticked, r.scope));
    progress.setValue(20);

    // Seeded from the own exam; each further exam is merged by ID, or seeds
    // the set while it is still empty.
    CardSet set = emptySet(r.subjects);
    addSet(set, exams[3], 4);
    progress.setValue(40);
    for (int c = 0; c < 3; ++c) {
        if (c > 0)
            progress.setValue(c == 1 ? 50 : 60);
        if (set.rows.empty())
            addSet(set, exams[size_t(c)], c + 1);
        else if (!exams[size_t(c)].rows.empty())
            mergeSet(set, exams[size_t(c)], c + 1);
    }

    // One unit: the columns, the clearing of the set and its new rows.
    const qint16 g = getGcode(r.grade);
    stats::ScratchWrite scratch;
    Transaction t(gDB);
    addSubjectColumns(r.subjects);
    gDB.exec(QStringLiteral("DELETE FROM [MoreSR] WHERE [Year]=? AND [Grade]=?"), {r.year, int(g)});
    // A value not written takes the column's default, as a new row would.
    const TableDef def = gDB.tableDef(QStringLiteral("MoreSR"));
    for (int i = 0; i < set.columns.size(); ++i) {
        const FieldDef *f = def.field(set.columns[i]);
        if (!f)
            continue;
        for (QVariantList &row : set.rows)
            if (row[i].isNull())
                row[i] = f->defaultValue;
    }
    gDB.insertRows(QStringLiteral("MoreSR"), set.columns, set.rows);
    t.commit();
    progress.setValue(80);
}
