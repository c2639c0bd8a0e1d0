/*
 * Builds the score lists on a report canvas, as a list with page captions or as strips that each
 * carry their own. buildScoreList() lays the page frame, computes working totals and ranks if
 * asked, selects the rows, measures the columns and then places captions, fields and rules.
 * Working values live in a WorkingScores, keyed by field and rowid, and replace stored values in
 * the selected rows in memory. The work on the database runs inside one transaction, which ends
 * once the rows are read. The selection, the working scores and their conversion to statistics
 * fields also serve other reports.
 */
#include "ScoreList.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/Subjects.h"
#include "core/Ranking.h"
#include "core/References.h"
#include "core/SchoolRecord.h"
#include "core/TextRoutines.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/StatsData.h"
#include "reports/framework/TableColumns.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace {

const QString kNumberItem = QStringLiteral("编号");

// The score lists' rows and captions are one line of 280 twips.
constexpr double kRowHeight = 280;

CanvasLine &rule(const CanvasTable &t, double x1, double x2, double y, const RptLineStyle &style,
                 double extraWeight = 0)
{
    return t.rule(x1, y, x2, y, RuleStyle::of(style, extraWeight));
}

} // namespace

// Lays the page frame and sets how many lists stand side by side. The detail section is described
// once and repeated across by its column count, so detail positions are measured from the left of
// one list.
void layoutScoreListFrame(ReportCanvas &rpt, const RptSettings &s, const QString &code, int cols,
                          const Progress &progress, double framed)
{
    addPageFrame(rpt, s, code, {});
    progress.setValue(10);
    rpt.Detail().ColumnCount = cols;
    progress.setValue(framed);
}

namespace {

QString fieldOf(const QString &caption)
{
    return getFieldOfCaption(caption);
}

} // namespace

// The tag names kind and shape, for example (表一.样式①) for a list drawn with lines.
QString scoreListCode(ScoreListKind kind, ScoreListStyle style)
{
    const QString table = kind == ScoreListKind::List ? QStringLiteral("表一") : QStringLiteral("表二");
    const QString shape = style == ScoreListStyle::Lines ? QStringLiteral("样式①") : QStringLiteral("样式②");
    return QLatin1Char('(') + table + QLatin1Char('.') + shape + QLatin1Char(')');
}

QStringList WorkingScores::fields() const
{
    QStringList out;
    for (const Field &f : m_fields)
        out << f.name;
    return out;
}

// Fields are looked up by lower-case name throughout this class, while fields() returns the
// spelling given to set().
bool WorkingScores::isRank(const QString &field) const
{
    const auto it = m_fields.constFind(field.toLower());
    return it != m_fields.cend() && it->rank;
}

// Gives the working value of a row, or the stored one where the field has no working values at
// all. A missing total also falls back to the stored one, but a missing rank gives null.
QVariant WorkingScores::value(const QString &field, qint64 rowid, const QVariant &stored) const
{
    const auto it = m_fields.constFind(field.toLower());
    if (it == m_fields.cend())
        return stored;
    const auto v = it->values.constFind(rowid);
    if (v != it->values.cend())
        return *v;
    // A row the working ranking left out has no rank: its stored one
    // belongs to another total.
    return it->rank ? QVariant() : stored;
}

void WorkingScores::set(const QString &field, const std::vector<qint64> &rowids,
                        const std::vector<std::optional<float>> &totals)
{
    Field &f = m_fields[field.toLower()];
    // Setting a field again replaces its former values entirely, so no row keeps a value from an
    // earlier calculation.
    f = Field{field, false, {}};
    f.values.reserve(qsizetype(rowids.size()));
    // The two vectors are parallel. A row without a total gets no entry, which value() and
    // applyTo() read as a sign to keep the stored total.
    for (size_t i = 0; i < rowids.size() && i < totals.size(); ++i)
        if (totals[i])
            f.values.insert(rowids[i], double(*totals[i]));
}

void WorkingScores::set(const QString &field, const std::vector<qint64> &rowids,
                        const std::vector<std::optional<qint32>> &ranks)
{
    Field &f = m_fields[field.toLower()];
    f = Field{field, true, {}};
    f.values.reserve(qsizetype(rowids.size()));
    // A row without a rank gets no entry either; because the field is marked as a rank, it later
    // shows blank instead of its stored rank.
    for (size_t i = 0; i < rowids.size() && i < ranks.size(); ++i)
        if (ranks[i])
            f.values.insert(rowids[i], *ranks[i]);
}

// Applies the rule of value() to whole rows, changing them in place. Entry i of rowids must belong
// to entry i of rows, and columns must be in the order of the cells.
void WorkingScores::applyTo(const QStringList &columns, const std::vector<qint64> &rowids,
                            std::vector<QVariantList> &rows) const
{
    for (int c = 0; c < columns.size(); ++c) {
        const auto it = m_fields.constFind(columns[c].toLower());
        if (it == m_fields.cend())
            continue;
        for (size_t i = 0; i < rows.size() && i < rowids.size(); ++i) {
            const auto v = it->values.constFind(rowids[i]);
            if (v != it->values.cend())
                rows[i][c] = *v;
            else if (it->rank)
                rows[i][c] = QVariant();
        }
    }
}

// Computes totals and ranks in memory for the exam's rows and returns them without storing them.
// Each total is summed first, since its class and grade ranks are taken from those sums.
WorkingScores scoreListWorking(const RptSettings &s, const ScoreListExtras &x, const Progress &progress,
                               double progressFrom, double progressSpan)
{
    // Progress of a part of the work, given as a part of 30 .. 90.
    auto at = [&](double v) { return progressFrom + (v - 30) * progressSpan / 60; };
    const Exam exam = s.exam();
    const QStringList &subjects = s.subjects;
    const RankStyle style = x.rankStyle;
    const int scope = s.stsFanWei;
    QVector<qint16> ticked;
    for (qint16 c : s.classes)
        if (c > 0)
            ticked << c;

    struct Total {
        QString total, classRank, gradeRank;
        QStringList subjects;
    };
    // One entry in the plain mode, two in the extra-total mode; each names the fields its total
    // and ranks will replace.
    std::vector<Total> totals;
    if (!x.showZFOneTwo) {
        totals.push_back({QStringLiteral("总分"), QStringLiteral("班级名次"), QStringLiteral("年段名次"), subjects});
    } else {
        // Only the two extra totals and their ranks: 总分, 班级名次 and
        // 年段名次 show as stored.
        QString zf1, zf2;
        // Both totals start as all chosen subjects and stay so when the grade has no compositions.
        QStringList one = subjects, two = subjects;
        if (getZFOneTwoSubs(zf1, zf2, s.gradeName)) {
            auto composed = [&](const QString &composition) {
                QStringList in;
                // A composition that shares no subject with the chosen ones counts all of them,
                // instead of giving an empty total.
                return filterArrayByText(in, subjects, composition) ? in : subjects;
            };
            one = composed(zf1);
            two = composed(zf2);
        }
        totals.push_back({QStringLiteral("总分一"), QStringLiteral("班名一"), QStringLiteral("段名一"), one});
        totals.push_back({QStringLiteral("总分二"), QStringLiteral("班名二"), QStringLiteral("段名二"), two});
    }

    std::vector<TotalTerms> terms;
    QStringList read;
    for (const Total &t : totals) {
        terms.push_back(TotalTerms::of(exam.year, exam.grade, t.subjects, s.useDiscount));
        // Collects the subjects of every total, so that the scores are read once and serve both
        // sums. terms and totals keep the same order and share the index below.
        read += terms.back().subjects;
    }
    progress.setValue(at(30));
    const ExamScores rows(exam, read);
    WorkingScores w;
    // Each total gets an equal part of the 60 steps between 30 and 90. With two totals the part is
    // 30, so the sums report at 45 and 75; with one it is 60 and they report at 60.
    const double part = 60.0 / double(totals.size());
    for (size_t k = 0; k < totals.size(); ++k) {
        const Total &t = totals[k];
        const std::vector<std::optional<float>> sums = rows.totals(terms[k]);
        w.set(t.total, rows.rowid, sums);
        progress.setValue(at(30 + part * double(k) + part / 2));
        // No ticked class, no class ranks (an empty list would rank them all).
        if (!ticked.isEmpty())
            w.set(t.classRank, rows.rowid, classRanksOf(rows, sums, scope, style, ticked));
        w.set(t.gradeRank, rows.rowid, ranksOf(rows, sums, RankScope::ofGrade(s.unselClasses, scope), style, true));
    }
    progress.setValue(at(90));
    return w;
}

// Turns the working totals into fields for the statistics. Ranks are left out. The caller owns the
// returned objects and should keep them while the statistics run, as the document writer does
// around standardScales().
std::vector<std::unique_ptr<stats::WorkingField>> workingTotalFields(const Exam &exam, const WorkingScores &w)
{
    std::vector<std::unique_ptr<stats::WorkingField>> out;
    for (const QString &field : w.fields()) {
        if (w.isRank(field))
            continue;
        QHash<qint64, std::optional<float>> values;
        // The totals were floats widened to double in set(), so narrowing them again gives back
        // the same value.
        w.forEach(field, [&](qint64 rowid, const QVariant &v) { values.insert(rowid, float(v.toDouble())); });
        out.push_back(std::make_unique<stats::WorkingField>(exam, field, values));
    }
    return out;
}

namespace {

// SQLite's order of the values a sort field holds: Null first, then numbers.
int compareSortValues(const QVariant &a, const QVariant &b)
{
    // True counts as 1: a null against a number gives 0 - 1 = -1 and sorts first, and two nulls
    // give 0, which leaves the decision to the rowid.
    if (a.isNull() || b.isNull())
        return int(b.isNull()) - int(a.isNull());
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (y < x ? 1 : 0);
}

} // namespace

// Selects the rows to print, in order, with one column per distinct field. Working values are put
// in afterwards, and when the sort field itself has working values the rows are sorted again here,
// since the query could order them by stored values only.
ScoreListRows selectScoreListRows(const RptSettings &s, const ScoreListExtras &x, const QString &table,
                                  const WorkingScores &working)
{
    ScoreListRows out;
    for (const QString &caption : x.selCols) {
        const QString field = fieldOf(caption);
        // Captions that lead to the same field share one column, so callers find a column by its
        // field name and not by the caption's position.
        if (!out.columns.contains(field, Qt::CaseInsensitive))
            out.columns << field;
    }
    const QString sortItem = x.sortItem.isEmpty() ? kNumberItem : x.sortItem;
    const QString sortField = fieldOf(sortItem);
    // Checked before the query is put together, because the sort field may be a column that is not
    // printed.
    requireColumns(table, QStringList(out.columns) << sortField);
    // Working values belong to the rows of tHSR, by its rowids.
    const bool substitute = !working.isEmpty() && table.compare(QStringLiteral("tHSR"), Qt::CaseInsensitive) == 0;

    ExamRows rows(s.exam());
    rows.and_(QStringLiteral("[blnTongji]=?"), {1});
    const int scopeClass = getClsFromLabel(x.clsScope);
    // No class number in the label means the whole grade without the deselected classes. A single
    // class is taken as chosen, even if it is among the deselected ones.
    if (scopeClass < 1) {
        for (qint16 c : s.unselClasses)
            rows.and_(QStringLiteral("[cls]<>?"), {int(c)});
    } else {
        rows.and_(QStringLiteral("[cls]=?"), {scopeClass});
    }
    const QString direction = x.sortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    // Sorting by number goes class by class, with the classes ascending even when the numbers
    // descend. The closing rowid makes the order of equal values repeatable.
    QString order = sortItem == kNumberItem ? QStringLiteral("[cls] ASC, ") : QString();
    order += quoteName(sortField) + direction + QStringLiteral(", rowid");

    // Result column 0 is the rowid and 1 the sort value, so printed column i is read from i + 2.
    QStringList select{QStringLiteral("rowid"), quoteName(sortField)};
    for (const QString &c : out.columns)
        select << quoteName(c);
    Statement q(gDB, QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoteName(table) + QStringLiteral(" WHERE ")
                         + rows.where + QStringLiteral(" ORDER BY ") + order);
    q.bindAll(rows.params);
    const int width = int(out.columns.size());
    // A score prints as the number it reads, whatever form it is stored in
    // ("８．５Ｅ１" and "85.0" print 85): a stored form never changes the
    // list's widths, nor the columns of its sheet. A text that is not one
    // number (缺考) prints as stored.
    std::vector<bool> score(size_t(width), false);
    const QStringList subjects = subjectsInUse();
    for (int i = 0; i < width; ++i)
        score[size_t(i)] = subjects.contains(out.columns[i], Qt::CaseInsensitive);
    std::vector<QVariant> sortValues;
    while (q.step()) {
        const qint64 rowid = qint64(q.number(0));
        out.rowid.push_back(rowid);
        // The sort value is kept apart from the row because its field need not be printed; entry i
        // belongs to row i.
        if (substitute)
            sortValues.push_back(working.value(sortField, rowid, q.value(1)));
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i) {
            QVariant v = q.value(i + 2);
            if (score[size_t(i)])
                v = printedScore(v);
            row.append(std::move(v));
        }
        out.rows.push_back(std::move(row));
    }
    if (!substitute)
        return out;
    working.applyTo(out.columns, out.rowid, out.rows);
    // Ordered by a working value: the order the database would give it.
    if (sortItem != kNumberItem && working.holds(sortField)) {
        // Rows, rowids and sort values are parallel, so an index is sorted and the rows are moved
        // once at the end.
        std::vector<size_t> index(out.rows.size());
        for (size_t i = 0; i < index.size(); ++i)
            index[i] = i;
        std::sort(index.begin(), index.end(), [&](size_t a, size_t b) {
            const int c = compareSortValues(sortValues[a], sortValues[b]);
            // Descending reverses the nulls too: null, 85 and 90 ascending become 90, 85 and null.
            // Equal values stay in ascending rowid order both ways, as in the query.
            if (c != 0)
                return x.sortAscending ? c < 0 : c > 0;
            return out.rowid[a] < out.rowid[b];
        });
        ScoreListRows sorted;
        sorted.columns = out.columns;
        sorted.rows.reserve(index.size());
        sorted.rowid.reserve(index.size());
        for (size_t i : index) {
            sorted.rows.push_back(std::move(out.rows[i]));
            sorted.rowid.push_back(out.rowid[i]);
        }
        return sorted;
    }
    return out;
}

namespace {

// Where each column starts in a list (its last entry, where the last ends):
// equal columns while every value fits its share at the smallest size;
// otherwise each column as wide as its caption and values need (a long
// name, a stored text) and the rest of the list's width shared evenly.
// Where even that is more than the list's width, every column keeps what
// its caption needs and the widest values share the rest alike, up to what
// they need, wrapping within their cells; only captions that together are
// wider than the list give equal columns, which the page check refuses.
std::vector<double> columnLefts(const QStringList &selCols, const QStringList &captions, const ScoreListRows &rows,
                                const RptSettings &s, double cellWidth, double columnWidth)
{
    const int count = int(selCols.size());
    std::vector<double> need(size_t(count), 0), least(size_t(count), 0);
    bool narrow = false;
    for (int k = 0; k < count; ++k) {
        // The caption's need is the floor of a column; values can only raise need above it, so
        // need is never below least.
        least[size_t(k)] = leastCellWidth(s.headerStyle.font, captions[k]);
        need[size_t(k)] = least[size_t(k)];
        const qsizetype at = rows.columns.indexOf(fieldOf(selCols[k]));
        // Grades and class names repeat over many rows, so each distinct text is measured once.
        QSet<QString> seen;
        if (at >= 0)
            for (const QVariantList &row : rows.rows) {
                const QString text = at < row.size() ? row[at].toString() : QString();
                if (text.isEmpty() || seen.contains(text))
                    continue;
                seen.insert(text);
                need[size_t(k)] = std::max(need[size_t(k)], leastCellWidth(s.dataStyle.font, text));
            }
        // One column that does not fit its equal share is enough to give up equal widths for the
        // whole list.
        narrow = narrow || need[size_t(k)] > cellWidth;
    }
    std::vector<double> width(size_t(count), cellWidth);
    const double needed = std::accumulate(need.cbegin(), need.cend(), 0.0);
    const double captionsNeed = std::accumulate(least.cbegin(), least.cend(), 0.0);
    // The needs fit together. In a list 10000 wide with needs of 4000, 1000, 1000 and 1000, the
    // spare 3000 gives each column 750 more: 4750, 1750, 1750 and 1750.
    if (narrow && needed <= columnWidth) {
        const double spare = (columnWidth - needed) / count;
        for (int k = 0; k < count; ++k)
            width[size_t(k)] = need[size_t(k)] + spare;
    } else if (narrow && captionsNeed <= columnWidth) {
        // The width every column wider than it is held to: the list's
        // width taken up exactly, found by halving.
        auto taken = [&](double level) {
            double sum = 0;
            for (int k = 0; k < count; ++k)
                sum += std::max(least[size_t(k)], std::min(need[size_t(k)], level));
            return sum;
        };
        // taken() grows with the level. At 0 it is the captions' need, which fits; at the largest
        // need it is the full need, which does not. The answer therefore lies between low and
        // high, and low stays on the side that fits.
        double low = 0, high = *std::max_element(need.cbegin(), need.cend());
        for (int i = 0; i < 60; ++i) {
            const double mid = (low + high) / 2;
            (taken(mid) <= columnWidth ? low : high) = mid;
        }
        // With a width of 6000, captions needing 500 each and needs of 8000, 3000 and 1000, the
        // level settles at 2500 and the columns become 2500, 2500 and 1000.
        for (int k = 0; k < count; ++k)
            width[size_t(k)] = std::max(least[size_t(k)], std::min(need[size_t(k)], low));
    }
    // One entry more than there are columns, so the width of column k is lefts[k + 1] - lefts[k],
    // for the last one too.
    std::vector<double> lefts(size_t(count) + 1, 0);
    for (int k = 0; k < count; ++k)
        lefts[size_t(k) + 1] = lefts[size_t(k)] + width[size_t(k)];
    return lefts;
}

} // namespace

// The order of work matters: the frame comes first because later positions read the header's
// fields and height, and the rows must be selected before the columns can be measured.
void buildScoreList(ReportCanvas &rpt, ScoreListKind kind, ScoreListStyle style, const RptSettings &s,
                    const ScoreListExtras &x, const Progress &progress, const ScoreListSource &source)
{
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    const bool strips = kind == ScoreListKind::Strips;
    const bool boxes = style == ScoreListStyle::Boxes;
    const int cols = std::max(1, x.colsPerPage);

    layoutScoreListFrame(rpt, s, source.code.isEmpty() ? scoreListCode(kind, style) : source.code, cols, progress,
                         source.framed);
    // Strips are spaced by making the detail section a multiple of its height; a spacing below 1
    // counts as 1.
    if (strips)
        rpt.Detail().Height *= std::max(1, x.rowSpacing);

    // The rebuild of a scratch table and the rows read from it are one unit.
    Transaction t(gDB);
    // Without recalculation this stays empty, and the rows keep their stored values.
    const WorkingScores working =
        s.calcAgain ? scoreListWorking(s, x, progress, source.recomputeFrom, source.recomputeSpan) : WorkingScores();
    if (source.rebuild)
        source.rebuild(progress, working);
    else
        progress.setValue(90);
    // A source may print other words over a column; fields are still found by the original
    // caption, so only the printed text changes.
    auto heading = [&](const QString &caption) { return source.heading ? source.heading(caption) : caption; };
    // Twips for one list, then for one equal column in it: a print width of 10800 with two lists
    // of six columns gives 5400 and 900.
    const double columnWidth = s.printWidth / cols;
    const double cellWidth = columnWidth / x.selCols.size();
    const int count = int(x.selCols.size());

    CanvasSection &header = rpt.PageHeader();
    CanvasSection &detail = rpt.Detail();
    const CanvasTable head(header), body(detail);
    // Captions go right under the date when the header has that field, otherwise at the header's
    // present height.
    double captionTop = header.Height;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        captionTop = date->Top + date->Height;
    const CellStyle captionStyle = CellStyle::of(s.headerStyle);

    if (!source.rebuild)
        progress.setValue(100);

    ScoreListRows rows = selectScoreListRows(s, x, source.table, working);
    // The rows are in memory by now, so the transaction ends before the layout starts.
    t.commit();
    QStringList captions;
    for (const QString &c : x.selCols)
        captions << heading(c);
    // Must come before setRows(), which takes the row values away; from there on only the column
    // names in rows are used.
    const std::vector<double> lefts = columnLefts(x.selCols, captions, rows, s, cellWidth, columnWidth);
    const auto widthOf = [&](int k) { return lefts[size_t(k) + 1] - lefts[size_t(k)]; };
    rpt.setRows(rows.columns, std::move(rows.rows));

    if (!strips) {
        if (!boxes && !s.omitFrameShape) {
            rule(head, 20, s.printWidth, captionTop + 280 - 10, s.outerLineStyle);
            rule(CanvasTable(rpt.PageFooter()), 20, s.printWidth, 0, s.outerLineStyle);
        }
        // The page header is not repeated across like the detail, so the captions are placed for
        // each list. With lists 5400 wide, the second one's first caption starts at 5400 + 0 + 50
        // = 5450.
        for (int p = 1; p <= cols; ++p)
            for (int k = 0; k < count; ++k)
                head.cell(heading(x.selCols[k]), (p - 1) * columnWidth + lefts[size_t(k)] + 50, captionTop,
                          widthOf(k), kRowHeight, captionStyle);
    } else {
        // In strips the captions belong to the detail section, so they print above each student's
        // values.
        for (int k = 0; k < count; ++k)
            body.cell(heading(x.selCols[k]), lefts[size_t(k)] + 50, 10, widthOf(k), kRowHeight, captionStyle);
    }

    // Captions in a strip take 10 to 290 and the rule below them lies at 300, so the values start
    // at 340 in a box or at 360 between lines, where they end at the bottom rule at 640.
    const double valueTop = strips ? (boxes ? 340 : 360) : 10;
    const CellStyle valueStyle = CellStyle::of(s.dataStyle);
    for (int k = 0; k < count; ++k)
        body.field(fieldOf(x.selCols[k]), lefts[size_t(k)], valueTop, widthOf(k), kRowHeight, valueStyle);

    if (!s.omitFrameShape) {
        if (!strips && !boxes) {
            rule(body, 100, columnWidth - 80, 300, s.innerLineStyle);
        } else if (!strips) {
            body.box(50, 20, columnWidth - 10.0 * (cols - 1), 280, RuleStyle::of(s.innerLineStyle));
        } else {
            // A strip's top rule runs under the subtitle's line on a page's
            // first strip: low enough to keep off its commas and brackets.
            const double stroke = (s.outerLineStyle.width + 1) * TwipsPerLineWeight;
            // belowSubtitleLine() measures from the top of the header, so its height is taken off
            // to get a position in the detail section. The rule never goes higher than 5.
            const double top = std::max(5.0, belowSubtitleLine(rpt, stroke) - rpt.PageHeader().Height);
            if (!boxes) {
                rule(body, 100, columnWidth - 80, top, s.outerLineStyle, 1);
                rule(body, 100, columnWidth - 80, 300, s.innerLineStyle);
                rule(body, 100, columnWidth - 80, 640, s.outerLineStyle, 1);
            } else {
                // The height shrinks as the top moves down, which holds the bottom edge at 649: a
                // top of 5 gives a height of 644, a top of 30 gives 619.
                body.box(100, top, columnWidth - 80, 649 - top, RuleStyle::of(s.outerLineStyle, 1));
                rule(body, 120, columnWidth - 40, 300, s.innerLineStyle);
            }
        }
    }
    progress.setValue(0);
}

