/*
 * Finds level lines by reading an exam's counted scores from tHSR through gDB, sorting them and
 * taking the score at a percentage's position. The single lookup and the bulk update share
 * countedScores and scoreAt; the update sorts once per limit row, takes up to four lines from that
 * list and writes them to tsubdim. The update checks no rights itself: it skips the subjects it is
 * handed, a list levelLinesRights can supply. Exam entries are joined and cut apart here too, so
 * both ends of that format must change together.
 */
#include "LevelLines.h"
#include "WriteRights.h"

#include "core/ExamKey.h"
#include "core/ScoreText.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString kFirst = QStringLiteral("上学期");
const QString kSecond = QStringLiteral("下学期");
// splitExamEntry cuts at fixed positions, so both semester names must stay three characters long
// and this mark two.
const QString kMark = QStringLiteral("**");

// The counted scores of a subject in an exam, highest first; empty for a
// total or a subject without a column.
std::vector<float> countedScores(const QString &year, qint16 gcode, const QString &xueqi, const QString &testt,
                                 const QString &subject)
{
    std::vector<float> values;
    // A total is not a subject's score: its lines are set by hand.
    if (subject.isEmpty() || isTotalField(subject) || !gDB.hasColumn(QStringLiteral("tHSR"), subject))
        return values;
    // A column name cannot be bound as a value, so it goes quoted into the text, after hasColumn
    // has found it. The values are bound in the order of the question marks, with the grade last.
    Statement st(gDB, QStringLiteral("SELECT %1 FROM [tHSR] WHERE [year]=? AND [xueqi]=? AND [testt]=? "
                                     "AND [grade]=? AND [blnTongji]=1")
                          .arg(quoteName(subject)));
    st.bindAll({year, xueqi, testt, int(gcode)});
    while (st.step()) {
        if (st.isNull(0))
            continue;
        const QString text = st.text(0);
        if (hasScore(text))
            values.push_back(float(scoreValue(text)));
    }
    std::sort(values.begin(), values.end(), std::greater<float>());
    return values;
}

float scoreAt(const std::vector<float> &highestFirst, double percent, bool fromBottom)
{
    const auto n = qint64(highestFirst.size());
    // The default rounding mode takes a half to the even number.
    const double k = std::nearbyint(percent * double(n) * 0.01);
    // Written as a negation so that a NaN, for which both comparisons are false, also gives 0 and
    // never reaches the cast. An empty list gives k = 0 and ends here too.
    if (!(k >= 1 && k <= double(n)))
        return 0;
    // With 10 scores and 20 percent, k is 2 and at is 1: the second highest score, or from the
    // bottom index 8, the second lowest.
    const auto at = qint64(k) - 1;
    return fromBottom ? highestFirst[size_t(n - 1 - at)] : highestFirst[size_t(at)];
}

} // namespace

QStringList listExamsOfGrade(const QString &year, const QString &grade)
{
    QStringList entries;
    const qint16 gcode = getGcode(grade);
    // One query per semester keeps the first semester's exams ahead of the second's, whatever
    // their rowids.
    for (const QString &xueqi : {kFirst, kSecond}) {
        const auto rows = gDB.rows(QStringLiteral("SELECT [testt] FROM [tHSR] WHERE [year]=? AND [xueqi]=? "
                                                  "AND [grade]=? GROUP BY [testt] ORDER BY min(rowid)"),
                                   {year, xueqi, int(gcode)});
        for (const QVariantList &r : rows)
            if (!r.value(0).toString().isEmpty())
                entries << xueqi + kMark + r.value(0).toString();
    }
    return entries;
}

bool splitExamEntry(const QString &entry, QString &xueqi, QString &testt)
{
    // The mark alone, with nothing after it, passes and gives an empty exam type. On false both
    // outputs keep what they held.
    if (entry.size() < 5 || entry.mid(3, 2) != kMark)
        return false;
    xueqi = entry.left(3);
    testt = entry.mid(5);
    return true;
}

bool lowLineFromBottom(const QString &fourthLevelName)
{
    return fourthLevelName == QStringLiteral("低分");
}

float getScoreAtPercent(const QString &year, const QString &grade, const QString &xueqi, const QString &testt,
                        const QString &subject, double percent, bool fromBottom)
{
    return scoreAt(countedScores(year, getGcode(grade), xueqi, testt, subject), percent, fromBottom);
}

LevelLinesRights levelLinesRights(const QString &year, const QString &grade, const WriteRights &rights)
{
    LevelLinesRights out;
    // Full rights leave both members empty: nothing is refused and no row is skipped.
    if (rights.all())
        return out;
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubdim] WHERE [year]=? AND [grade]=? "
                                                         "ORDER BY rowid"),
                                          {year, int(getGcode(grade))})) {
        const QString subject = r.value(0).toString();
        // A total's lines are not set here.
        if (!subject.isEmpty() && !isTotalField(subject) && !subjects.contains(subject))
            subjects << subject;
    }
    // subjects holds each name once, so its size can be compared with that of kept below.
    for (const QString &s : subjects)
        if (!rights.subject(s))
            out.kept << s;
    // With three subjects, two outside the rights give no refusal and two kept names; all three
    // outside give a refusal. A grade without subjects is refused only for the grade itself.
    if (!rights.grade(grade) || (!subjects.isEmpty() && out.kept.size() == subjects.size()))
        out.refusal = rights.refusalOfAll({grade}, {}, out.kept);
    return out;
}

std::vector<LineAboveFullMark> calcSubDimByBili(const QString &year, const QString &grade, const QString &xueqi,
                                                const QString &testt,
                                                const std::array<std::optional<float>, 4> &percents,
                                                bool lowFromBottom, const Progress &progress, const QStringList &kept)
{
    progress.setVisible(true);
    const qint16 gcode = getGcode(grade);
    const auto limits = gDB.rows(QStringLiteral("SELECT rowid,[Subject],[Maxs] FROM [tsubdim] WHERE [year]=? "
                                                "AND [grade]=? ORDER BY rowid"),
                                 {year, int(gcode)});
    std::vector<LineAboveFullMark> above;
    // The order is shared with percents, LineAboveFullMark::line and the level names; index 3 must
    // stay the low line, the one that may count from the bottom.
    static const char *const lines[4] = {"Es", "liang", "Jige", "lowS"};
    Transaction t(gDB);
    for (size_t i = 0; i < limits.size(); ++i) {
        progress.setValue(double(i) * 100.0 / double(limits.size()));
        if (kept.contains(limits[i].value(1).toString()))
            continue;
        // A total's row gets an empty list here, so each of its lines comes out 0 and is skipped
        // below.
        const std::vector<float> scores =
            countedScores(year, gcode, xueqi, testt, limits[i].value(1).toString());
        for (int line = 0; line < 4; ++line) {
            if (!percents[size_t(line)])
                continue;
            const bool fromBottom = line == 3 && lowFromBottom;
            const float v = scoreAt(scores, double(*percents[size_t(line)]), fromBottom);
            if (v <= 0)
                continue;
            // The column name comes from the fixed array above; the rowid limits the update to
            // this one row, even if a subject has several.
            gDB.exec(QStringLiteral("UPDATE [tsubdim] SET [%1]=? WHERE rowid=?").arg(QLatin1String(lines[line])),
                     {double(v), limits[i].value(0)});
            // Only a line strictly above the full mark is reported: 100 of 100 is not, 100 of 90
            // is.
            const QVariant full = limits[i].value(2);
            if (!full.isNull() && v > full.toFloat())
                above.push_back({limits[i].value(1).toString(), line, v, full.toFloat()});
        }
    }
    t.commit();
    progress.setValue(100);
    progress.setValue(0);
    return above;
}

QString linesAboveFullMarkText(const std::vector<LineAboveFullMark> &lines, const std::array<QString, 4> &levelNames)
{
    // Without this the heading would be returned with no lines under it.
    if (lines.empty())
        return QString();
    QStringList text = {QStringLiteral("以下分数线高于该科的满分，请检查满分是否正确：")};
    for (const LineAboveFullMark &l : lines)
        text << QStringLiteral("%1 %2分数线 %3，满分 %4")
                    .arg(l.subject, levelNames[size_t(l.line)], QString::number(double(l.value)),
                         QString::number(double(l.fullMark)));
    return text.join(QLatin1Char('\n'));
}
