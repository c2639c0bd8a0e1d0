/*
 * Reads one exam's score rows together with the same students' rows in other exams, and words the
 * differences and the subtitles. readTrackingData does the reading up front: this exam's rows in
 * list order with the ID added, then one hash per other exam keyed by that ID. Callers afterwards
 * ask now() and other() for a cell by row and caption index, without another query. The hashed
 * rows keep the column order of this exam's rows, so one caption map serves both lookups.
 * changeText works on two values alone and needs none of this.
 */
#include "ScoreTracking.h"

#include "core/ExamRows.h"
#include "core/RowidOrder.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/scoredetail/StandardScores.h"

#include <cmath>

namespace {

const QString kId = QStringLiteral("ID");

// Writes v at a fixed number of places, then cuts trailing zeros and a bare point: 5.50 at two
// places gives "5.5", 5.00 gives "5". Asking for a point first protects whole numbers, since "10"
// at zero places must not become "1".
QString trimmedNumber(double v, int places)
{
    QString t = QString::number(v, 'f', places);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

} // namespace

bool isStudentColumn(const QString &caption)
{
    static const QStringList roster = {QStringLiteral("编号"),   QStringLiteral("姓名"),   QStringLiteral("班级"),
                                       QStringLiteral("学籍号"), QStringLiteral("准考号"), QStringLiteral("报名号")};
    return roster.contains(caption);
}

QString changeText(const QVariant &now, const QVariant &before)
{
    if (!hasScore(now) || !hasScore(before))
        return QString();
    const ScoreReading a = readScore(storedText(now));
    const ScoreReading b = readScore(storedText(before));
    // Both values are taken at the decimals they show, so the difference
    // carries none of the binary fractions' noise.
    const int places = std::min(6, std::max(a.decimals, b.decimals));
    // Scaling makes both values whole at the shown decimals: 90.5 and 90.4 have one place, so
    // scale is 10, 905 - 904 is 1, and dividing back gives 0.1.
    const double scale = std::pow(10.0, places);
    const double x = a.value * scale;
    const double y = b.value * scale;
    double d;
    // Below 1e15 the scaled values fit the integer that llround returns. Beyond its range the
    // result would be unspecified, so larger values are subtracted as doubles.
    if (std::fabs(x) < 1e15 && std::fabs(y) < 1e15)
        d = double(std::llround(x) - std::llround(y)) / scale;
    else
        d = (x - y) / scale;
    if (d > 0)
        return QStringLiteral("↑") + trimmedNumber(d, places);
    if (d < 0)
        return QStringLiteral("↓") + trimmedNumber(-d, places);
    return QStringLiteral("0");
}

QString twoTestSubtitle(const TrackedExam &now, const TrackedExam &before)
{
    return QStringLiteral("本次(") + now.name() + QStringLiteral(");上次(") + before.name() + QLatin1Char(')');
}

QString moreTestSubtitle(const TrackedExam &now, const QVector<TrackedExam> &others)
{
    static const char16_t *marks[] = {u"①", u"②", u"③"};
    QString t = QStringLiteral("本次(") + now.name();
    // Each piece closes the bracket of the one before it, and the return closes the last. A mark
    // belongs to its place, not to a running count: with the second place empty, ① is followed by
    // ③.
    for (int i = 0; i < others.size() && i < 3; ++i)
        if (!others[i].name().isEmpty()) // a place left without an exam
            t += QStringLiteral(");第") + QString::fromUtf16(marks[i]) + QStringLiteral("次(") + others[i].name();
    return t + QLatin1Char(')');
}

QVariant TrackingData::now(int row, int caption) const
{
    // A negative entry marks a caption without a column; it reads as null instead of indexing the
    // row.
    const int c = m_at[size_t(caption)];
    return c >= 0 ? m_rows.rows[size_t(row)][c] : QVariant();
}

QVariant TrackingData::other(int exam, int row, int caption) const
{
    const QVariant id = m_rows.rows[size_t(row)][m_idColumn];
    const int c = m_at[size_t(caption)];
    if (id.isNull() || c < 0)
        return QVariant();
    const QHash<qint64, QVariantList> &rows = m_others[size_t(exam)];
    const auto it = rows.constFind(id.toLongLong());
    return it == rows.cend() ? QVariant() : (*it)[c];
}

RptSettings trackedExamSettings(const RptSettings &s, const TrackedExam &exam)
{
    // All else is carried over from this exam's settings, calcAgain included, so both exams are
    // read under the same choices.
    RptSettings o = s;
    o.semester = exam.semester;
    o.examType = exam.examType;
    return o;
}

TrackingData readTrackingData(const RptSettings &s, const TrackingExtras &x)
{
    TrackingData d;
    ScoreListExtras list = x.list;
    // The ID goes into a copy of the list. x.list stays as chosen, so m_at below has its entries
    // in the order of the captions that callers index by.
    list.selCols << kId;
    d.m_rows = selectScoreListRows(s, list, QStringLiteral("tHSR"),
                                   s.calcAgain ? scoreListWorking(s, x.list) : WorkingScores());
    d.m_at = captionColumns(d.m_rows, x.list.selCols);
    d.m_idColumn = captionColumns(d.m_rows, {kId}).front();

    // Each other exam once: its counted rows by student, the first of a
    // student's rows where there are several.
    const QStringList &columns = d.m_rows.columns;
    const int width = int(columns.size());
    for (const TrackedExam &exam : x.others) {
        QHash<qint64, QVariantList> byId;
        // Without rows in this exam there is nobody to look up, so the query is skipped. The empty
        // hash is still pushed below, which keeps the index in m_others equal to the one in
        // x.others.
        if (!d.m_rows.rows.empty()) {
            const RptSettings other = trackedExamSettings(s, exam);
            const WorkingScores working = s.calcAgain ? scoreListWorking(other, x.list) : WorkingScores();
            ExamRows rows(other.exam());
            rows.and_(QStringLiteral("[blnTongji]=?"), {1});
            rows.and_(QStringLiteral("[ID] IS NOT NULL"));
            // Read in the index's order; the rowid order is made here.
            Statement q(gDB, QStringLiteral("SELECT rowid,") + quoteNames(columns)
                                 + QStringLiteral(" FROM [tHSR] WHERE ") + rows.where);
            q.bindAll(rows.params);
            std::vector<qint64> rowids, ids;
            std::vector<QVariantList> read;
            while (q.step()) {
                rowids.push_back(q.integer(0));
                // The rowid takes result column 0, so every column of m_rows sits one place
                // further right here.
                ids.push_back(q.integer(d.m_idColumn + 1));
                QVariantList row;
                row.reserve(width);
                for (int i = 0; i < width; ++i)
                    row.append(q.value(i + 1));
                read.push_back(std::move(row));
            }
            // The working values put in once per column, not looked up per cell.
            working.applyTo(columns, rowids, read);
            // The first row of a student by rowid stands for the student.
            if (const std::vector<size_t> order = rowidOrder(rowids); !order.empty()) {
                // Rows and IDs take the same order, so ids[i] still belongs to read[i]. This must
                // follow applyTo, which is given the rowids in the order they were read; they are
                // not reordered themselves.
                reorder(read, order);
                reorder(ids, order);
            }
            // QHash::insert replaces an existing entry, so without the contains test the last row
            // of a student would win instead of the first.
            for (size_t i = 0; i < read.size(); ++i)
                if (!byId.contains(ids[i]))
                    byId.insert(ids[i], std::move(read[i]));
        }
        d.m_others.push_back(std::move(byId));
    }
    return d;
}

QString twoTestSheetCode()
{
    return QStringLiteral("(表十九.样式①)");
}

QString moreTestSheetCode()
{
    return QStringLiteral("(表二十.样式①)");
}
