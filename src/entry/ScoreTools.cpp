/*
 * Supplies the calculations, row sets and message texts of the score tools, free of any window.
 * The question and report functions assemble text from their arguments, except that rowsLeft looks
 * the students up in tHSR. The evaluation functions revolve around the weight rows in TSubBLInZP:
 * addZongPingDefaults creates them, zongPingRows opens them, zongPingSubjects derives the subjects
 * a run writes, and zongPingRefusal holds those against the user's rights. zongPingRows creates
 * nothing, so defaults that should appear in it must be stored first.
 */
#include "ScoreTools.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "sheet/ScoreSort.h"
#include "shell/WriteRights.h"

#include <algorithm>
#include <cmath>

QString abPaperSum(const QString &paper1, const QString &paper2)
{
    // Only two blank papers give a blank sum; with one filled in, the sum is made from both
    // values. "45" and "38.5" add up to 83.5, which is not whole and so goes through singleText,
    // while "40" and "45" return "85" directly.
    if (!hasScore(paper1) && !hasScore(paper2))
        return QString();
    const double sum = scoreValue(paper2) + scoreValue(paper1);
    // A whole sum, as nearly every one is, is its own shortest text.
    if (sum == std::floor(sum) && std::fabs(sum) < 1e6)
        return QString::number(qint64(sum));
    return singleText(float(sum));
}

std::shared_ptr<Recordset> openABRowsSortedBy(const Exam &exam, int cls, const QString &field, bool descending)
{
    // Class 0 gives no rows at all, unlike a negative class, which stands for a group and leaves
    // the whole grade in the query.
    if (cls == 0 || exam.gcode == 0 || exam.testt.isEmpty() || exam.xueqi.isEmpty() || field.isEmpty())
        return nullptr;
    ExamRows rows(exam);
    if (cls >= 1)
        rows.and_(QStringLiteral("[cls]=?"), {cls});
    // Paper columns are the subject's name and 1 or 2.
    bool byValue = isSubjectField(field);
    // The whole name is tried first, so a subject whose own name ends in 1 or 2 is recognised
    // before its last character is cut off as a paper number.
    if (!byValue && (field.endsWith(QLatin1Char('1')) || field.endsWith(QLatin1Char('2'))))
        byValue = isSubjectField(field.chopped(1));
    return std::make_shared<Recordset>(gDB,
                                       QStringLiteral("SELECT * FROM [tABSR] WHERE ") + rows.where
                                           + QStringLiteral(" ORDER BY ") + scoreOrderTerm(field, descending, byValue)
                                           + QStringLiteral(",[cls],[num],rowid"),
                                       rows.params);
}

QString scoreCalQuestion(const QString &subject, const QString &op, const QString &factor)
{
    return QStringLiteral("您将进行以下的换算,您确定要换算吗?\n") + subject + QLatin1Char('=') + subject + getOpSignEx(op)
           + factor;
}

QString zhCalQuestion(const QString &target, const QStringList &operands)
{
    // A target 综合 with the operands 物理, 化学 and 生物 reads 综合=物理+化学+生物.
    return QStringLiteral("您将进行以下的换算,您确定要换算吗?\n") + target + QLatin1Char('=') + operands.join(QLatin1Char('+'));
}

QString zhTargetAmongOperandsText(const QString &target)
{
    return QStringLiteral("左边的科目") + target + QStringLiteral("不能同时是右边相加的科目!\n请另选左边或右边的科目.");
}

QStringList rowsLeft(const std::vector<ScoreLeft> &rows, ScoreLeft::Cause cause)
{
    struct Line {
        int cls, num;
        QString text;
    };
    std::vector<Line> lines;
    for (const ScoreLeft &r : rows) {
        if (r.cause != cause)
            continue;
        // The run recorded only rowids, so name, class and number are read as they stand now. A
        // row that has gone since then is left out of the list.
        const auto found = gDB.rows(QStringLiteral("SELECT [cls],[num],[StName] FROM [tHSR] WHERE rowid=?"), {r.rowid});
        if (found.empty())
            continue;
        const QVariantList &who = found.front();
        // A student without a class is named by his number, never as "0班".
        const int cls = listedClass(who[0]);
        const QString place = cls >= 1 ? QStringLiteral("%1班 ").arg(cls) : QString();
        lines.push_back({cls, who[1].toInt(),
                         place + QStringLiteral("%1号 %2 %3").arg(who[1].toString(), who[2].toString(), r.value)});
    }
    // Class and number are compared as numbers, which puts 5 before 12. Students without a class
    // come first, and equal keys keep the order in which the run recorded them.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line &a, const Line &b) { return std::pair(a.cls, a.num) < std::pair(b.cls, b.num); });
    QStringList out;
    for (const Line &l : lines)
        out << l.text;
    return out;
}

QString rowListText(const QString &heading, const QStringList &rows)
{
    constexpr int kShown = 20;
    QString text = heading + QLatin1Char('\n') + rows.mid(0, kShown).join(QLatin1Char('\n'));
    // The total appears only when rows were cut: 20 rows are shown without it, 23 rows show the
    // first 20 and then 共23人.
    if (rows.size() > kShown)
        text += QStringLiteral("\n……共%1人").arg(rows.size());
    return text;
}

namespace {

QString aboveFullMarkHeading(const QString &result, const QString &subject, float fullMark)
{
    return QStringLiteral("以下学生的") + result + QStringLiteral("大于") + subject + QStringLiteral("的满分")
           + singleText(fullMark) + QStringLiteral(",没有保存(原成绩不变):");
}

} // namespace

QString zhAboveFullMarkText(const QString &target, float fullMark, const QStringList &rows)
{
    return rowListText(aboveFullMarkHeading(QStringLiteral("计算结果"), target, fullMark), rows);
}

QString scoresLeftText(const ScoreRun &run, const QString &subject, float fullMark, bool converting)
{
    const QString result = converting ? QStringLiteral("换算结果") : QStringLiteral("计算结果");
    // The order of this table is the order of the sections in the report. The wording depends on
    // converting because a conversion judges one subject's score and a composite the scores being
    // added.
    const std::pair<ScoreLeft::Cause, QString> headings[] = {
        {ScoreLeft::NotAScore,
         converting ? QStringLiteral("以下学生的") + subject + QStringLiteral("成绩不是数字,没有换算(原成绩不变):")
                    : QStringLiteral("以下学生相加的成绩不是数字,没有计算(原成绩不变):")},
        {ScoreLeft::StoredBelowZero,
         converting ? QStringLiteral("以下学生的") + subject + QStringLiteral("成绩小于0,没有换算(原成绩不变):")
                    : QStringLiteral("以下学生相加的成绩小于0,没有计算(原成绩不变):")},
        {ScoreLeft::BelowZero, QStringLiteral("以下学生的") + result + QStringLiteral("小于0,没有保存(原成绩不变):")},
        {ScoreLeft::AboveFullMark, aboveFullMarkHeading(result, subject, fullMark)}};
    QStringList parts;
    for (const auto &[cause, heading] : headings)
        if (const QStringList rows = rowsLeft(run.left, cause); !rows.isEmpty())
            parts << rowListText(heading, rows);
    return parts.join(QLatin1Char('\n'));
}

QString zongPingSourceCaption(int i)
{
    static const char *const captions[] = {"成绩①", "成绩②", "成绩③", "成绩④"};
    // The mask keeps the index inside the four captions: 3 gives the last one, and 4 would wrap
    // round to the first.
    return QString::fromUtf8(captions[i & 3]);
}

QString zongPingQuestion(const QString &year, const QString &grade, const QString &xueqi, const QString &testt,
                         const ZongPingSources &sources)
{
    QString text = QStringLiteral("您做了以下选择,您确定要合成成绩吗(目标成绩会被取代)?\n合成的目标成绩为:") + year + grade
                   + xueqi + QLatin1Char('[') + testt + QStringLiteral("]\n源成绩数据为:");
    int listed = 0;
    for (int i = 0; i < 4; ++i) {
        // A source is left out only when both of its texts are empty; one with a single text is
        // still listed.
        if (sources[size_t(i)][0].isEmpty() && sources[size_t(i)][1].isEmpty())
            continue;
        text += zongPingSourceCaption(i) + QLatin1Char('(') + sources[size_t(i)][0] + sources[size_t(i)][1]
                + QStringLiteral(");");
        // Counts the sources listed, not the loop index, so that gaps do not upset the lines: with
        // the first, third and fourth chosen, the break follows the third.
        if (++listed % 2 == 0)
            text += QLatin1Char('\n');
    }
    return text;
}

void addZongPingDefaults(const QString &year, const QString &grade)
{
    if (year.isEmpty() || grade.isEmpty())
        return;
    const qint16 gcode = getGcode(grade);
    const QString some = QStringLiteral("SELECT 1 FROM [TSubBLInZP] WHERE [year]=? AND [grade]=? LIMIT 1");
    // A single stored row is enough to stop here, so existing weights are never overwritten, and a
    // subject added to tsubs later gets no row from this function.
    if (!gDB.scalar(some, {year, gcode}).isNull())
        return;
    // One transaction keeps the set whole. A partial set would count as present at the check above
    // and would not be completed by a later call.
    Transaction t(gDB);
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
        if (!r[0].toString().isEmpty())
            gDB.exec(QStringLiteral("INSERT INTO [TSubBLInZP]([Sub],[Year],[Grade],[Score1],[Score2],[Score3],[Score4])"
                                    " VALUES (?,?,?,25,25,25,25)"),
                     {r[0], year, gcode});
    t.commit();
}

QStringList zongPingSubjects(const QString &year, const QString &grade)
{
    const QString some = QStringLiteral("SELECT 1 FROM [TSubBLInZP] WHERE [year]=? AND [grade]=? LIMIT 1");
    QStringList subjects;
    // Once weight rows exist, their selection decides even if it comes out empty; the full subject
    // list is used only before any are stored. The existence test and the fallback must match
    // addZongPingDefaults, or the rights check would cover other subjects than those the defaults
    // create.
    if (!gDB.scalar(some, {year, getGcode(grade)}).isNull()) {
        getHeChengSubs(year, grade, subjects);
        subjects.removeAll(QString());
        return subjects;
    }
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
        if (!r[0].toString().isEmpty())
            subjects << r[0].toString();
    return subjects;
}

QString zongPingRefusal(const WriteRights &rights, const Exam &target)
{
    // Full rights need no lookup, so the queries for the subjects and the affected rows are
    // skipped.
    if (rights.all())
        return QString();
    const RemovedUnit unit = removedByZongPing(target, zongPingSubjects(target.year, target.grade));
    return rights.refusalOfAll(unit.grades, unit.classes, unit.subjects);
}

std::shared_ptr<Recordset> zongPingRows(const QString &year, const QString &grade)
{
    if (year.isEmpty() || grade.isEmpty())
        return nullptr;
    return std::make_shared<Recordset>(
        gDB, QStringLiteral("SELECT * FROM [TSubBLInZP] WHERE [year]=? AND [grade]=? ORDER BY rowid"),
        QVariantList{year, getGcode(grade)});
}

QVariant weightStoredValue(const QVariant &read)
{
    // Text that is not a number converts to 0 and therefore also becomes 25, as do blanks and "0";
    // a value such as "30" is returned unchanged, in the type it came in.
    if (read.isNull() || read.toString().trimmed().isEmpty() || read.toDouble() == 0)
        return 25;
    return read;
}
