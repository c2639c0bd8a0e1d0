/*
 * Builds letter-grade reports from one exam's score rows. createHsrEx rebuilds the letter rows in
 * tHSRex, working totals and ranks are then written over them, and the rows are read back for a
 * canvas or a document. The summary hands its rebuild to buildScoreList as a callback, while the
 * detail sheet and the detail document share rebuildLetterDetail and letterDetailCells. Both
 * detail outputs open their transaction before the rebuild, so the new letter rows and the output
 * made from them belong to one unit.
 */
#include "LetterReports.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/LetterGrades.h"
#include "core/StoreColumns.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/scoredetail/BlockSheet.h"
#include "reports/scoredetail/StandardScores.h"

namespace {

const QString kLetter = QStringLiteral("等级");
const QString kLetterTable = QStringLiteral("tHSRex");

// Puts a list's working totals and ranks into the letter rows just rebuilt
// from the exam's score rows (of one class when cls > 0): the letter table
// is the list's own scratch table, so it may hold them. createHsrEx copies
// the rows in tHSR's rowid order, which pairs each letter row with its
// score row.
void putWorkingIntoLetterRows(const Exam &exam, int cls, const WorkingScores &working)
{
    // With no working values the letter rows keep what createHsrEx put there.
    if (working.isEmpty())
        return;
    // The class filter has to match the one given to createHsrEx, because the same condition
    // selects from both tables and the two results are paired by position.
    ExamRows scope(exam);
    if (cls > 0)
        scope.and_(QStringLiteral("[cls]=?"), {cls});
    auto rowids = [&](const QString &table) {
        std::vector<qint64> out;
        Statement q(gDB, QStringLiteral("SELECT rowid FROM ") + quoteName(table) + QStringLiteral(" WHERE ") + scope.where
                             + QStringLiteral(" ORDER BY rowid"));
        q.bindAll(scope.params);
        while (q.step())
            out.push_back(qint64(q.number(0)));
        return out;
    };
    const std::vector<qint64> scoreRows = rowids(QStringLiteral("tHSR"));
    const std::vector<qint64> letterRows = rowids(kLetterTable);
    // Pairing by index needs lists of equal length, so a mismatch throws before anything is
    // written.
    if (scoreRows.size() != letterRows.size())
        throw AppError(QStringLiteral("等级表与成绩表的记录不一致"));
    // Every field in one write of each letter row.
    const QStringList fields = working.fields();
    // One inner vector per field, one entry per row. Values are looked up by the score row's rowid
    // but stored under the letter row's: with score rowids 7, 9 and letter rowids 1, 2, the value
    // for 9 lands in letter row 2. A row without a working value gets a null.
    std::vector<std::vector<QVariant>> values;
    for (const QString &field : fields) {
        std::vector<QVariant> &column = values.emplace_back();
        column.reserve(scoreRows.size());
        for (qint64 rowid : scoreRows)
            column.push_back(working.value(field, rowid, QVariant()));
    }
    storeColumns(kLetterTable, letterRows, fields, values, true);
}

// Matches the whole caption, so a longer one that merely begins with 总分 is not a total.
bool isTotal(const QString &caption)
{
    return caption == QStringLiteral("总分") || caption == QStringLiteral("总分一") || caption == QStringLiteral("总分二");
}

} // namespace

QStringList letterLabels(const QStringList &boxes)
{
    static const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                        QStringLiteral("D"), QStringLiteral("E")};
    QStringList out;
    // value(i) gives an empty string past the end of the list, so a short list still yields five
    // labels: "优", "", "良" becomes 优, B, 良, D, E.
    for (int i = 0; i < 5; ++i) {
        const QString text = boxes.value(i);
        out << (text.isEmpty() ? letters[i] : text);
    }
    return out;
}

QString letterHeading(const QString &caption)
{
    return caption.contains(kLetter) ? kLetter : caption;
}

QString letterListCode(ScoreListKind kind, ScoreListStyle style)
{
    // Strips with Boxes, for example, gives "(表二十二.样式②)". letterDetailCode returns the same text
    // as Strips with Lines gives here.
    const QString table = kind == ScoreListKind::List ? QStringLiteral("表二十一") : QStringLiteral("表二十二");
    const QString shape = style == ScoreListStyle::Lines ? QStringLiteral("样式①") : QStringLiteral("样式②");
    return QLatin1Char('(') + table + QLatin1Char('.') + shape + QLatin1Char(')');
}

void buildLetterList(ReportCanvas &rpt, ScoreListKind kind, ScoreListStyle style, const RptSettings &s,
                     const ScoreListExtras &x, const QStringList &labels, const Progress &progress)
{
    ScoreListSource source;
    source.table = kLetterTable;
    source.code = letterListCode(kind, style);
    source.heading = letterHeading;
    source.framed = kind == ScoreListKind::List && style == ScoreListStyle::Lines ? 15 : 20;
    // 20 plus the span of 10 makes 30, the progressStart of the rebuild below, which runs on to
    // 100.
    source.recomputeFrom = 20;
    source.recomputeSpan = 10;
    // The summary shows no weighted letter score: every weight 0. One
    // class's rows when the scope names a class, else the grade's.
    source.rebuild = [&](const Progress &p, const WorkingScores &working) {
        // A label that names no class gives a number of 0 or less. createHsrEx is then passed -1
        // and putWorkingIntoLetterRows adds no class filter, so both cover the same rows.
        const int cls = getClsFromLabel(x.clsScope);
        createHsrEx(s.exam(),
                    {.cls = cls > 0 ? cls : -1, .subjects = s.subjects, .labels = letterLabels(labels),
                     .weights = {0, 0, 0, 0}, .progressStart = 30, .progressSpan = 70},
                    p);
        putWorkingIntoLetterRows(s.exam(), cls, working);
    };
    buildScoreList(rpt, kind, style, s, x, progress, source);
}

QString totalLetter(const QVariant &total, const std::array<float, 4> &lines)
{
    // A blank total has to stop here: toFloat would turn it into 0 and it would be graded like a
    // real score of 0.
    if (storedText(total).isEmpty())
        return QString();
    return getABCDE(total.toFloat(), lines[0], lines[1], lines[2], lines[3]);
}

LetterColumnKind letterColumnKind(const QString &caption)
{
    // The order of the tests matters. Plain and letter columns go first, then the three totals,
    // and whatever is left counts as a subject, so a new kind of non-subject column must be caught
    // before the last line.
    if (isPlainColumn(caption) || caption == kLetter || caption == QStringLiteral("等级名次"))
        return LetterColumnKind::Single;
    return isTotal(caption) ? LetterColumnKind::Total : LetterColumnKind::Subject;
}

void rebuildLetterDetail(const RptSettings &s, const ScoreListExtras &x, const LetterDetailDef &def,
                         const Progress &progress)
{
    // The caller then reads tHSRex with the rows it already holds.
    if (!s.calcAgain)
        return;
    Transaction t(gDB);
    const WorkingScores working = scoreListWorking(s, x, progress);
    // Class -1 rebuilds the rows of every class, even when the list shows fewer. Its progress runs
    // from 10 to 40, where both detail outputs carry on.
    createHsrEx(s.exam(),
                {.cls = -1, .subjects = s.subjects, .labels = letterLabels(def.labels), .weights = def.weights,
                 .progressStart = 10, .progressSpan = 30},
                progress);
    putWorkingIntoLetterRows(s.exam(), -1, working);
    const auto rank = x.rankStyle == RankStyle::Dense ? rankHsrExLianxu : rankHsrExBulianxu;
    // Ranking comes after the rebuild because it reads 等级成绩 from the new rows. The class rank
    // field is left empty, so just the grade rank 等级名次 is named as a target.
    rank(s.exam(), {.scoreField = QStringLiteral("等级成绩"), .subjects = s.subjects, .leftOutClasses = s.unselClasses,
                    .cls = 0, .gradeRankField = QStringLiteral("等级名次"), .clsRankField = {}, .totalsDone = true,
                    .scope = s.stsFanWei});
    t.commit();
}

// Reads the letter rows once and turns each into cells in the order of x.selCols. The number of
// texts in a cell follows letterColumnKind, and buildABCDScoresDetailRpt chooses its column parts
// by the same test, so the two must stay in step.
std::vector<std::vector<QStringList>> letterDetailCells(const RptSettings &s, const ScoreListExtras &x,
                                                        const LetterDetailDef &def)
{
    // Each subject's letter column is read beside its score.
    ScoreListExtras read = x;
    QStringList letters;
    for (const QString &caption : x.selCols)
        if (letterColumnKind(caption) == LetterColumnKind::Subject)
            letters << caption + kLetter;
    read.selCols += letters;
    const ScoreListRows rows = selectScoreListRows(s, read, kLetterTable);
    // Positions in the result row for each caption. A negative one marks a column that was not
    // found and leads to an empty value below.
    const std::vector<int> at = captionColumns(rows, x.selCols);
    const std::vector<int> letterAt = captionColumns(rows, letters);

    std::vector<std::vector<QStringList>> out;
    out.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        std::vector<QStringList> cells;
        cells.reserve(size_t(x.selCols.size()));
        // Counts the subjects met so far in this row and indexes letterAt. It works because
        // letters was filled in the same order with the same test: for 语文, 总分, 数学 the total is
        // skipped and 数学 takes letterAt[1].
        int subject = 0;
        for (int j = 0; j < x.selCols.size(); ++j) {
            const QVariant value = at[size_t(j)] >= 0 ? row[at[size_t(j)]] : QVariant();
            switch (letterColumnKind(x.selCols[j])) {
            case LetterColumnKind::Single:
                cells.push_back({storedText(value)});
                break;
            // A total's letter is worked out here from the dialog's lines, so changed lines show
            // even without a rebuild.
            case LetterColumnKind::Total:
                cells.push_back({scoreText(value), totalLetter(value, def.lines)});
                break;
            case LetterColumnKind::Subject: {
                // The subject counter must advance even when the letter column is missing, or the
                // following subjects would take the wrong letters.
                const int k = letterAt[size_t(subject++)];
                cells.push_back({scoreText(value), k >= 0 ? storedText(row[k]) : QString()});
                break;
            }
            }
        }
        out.push_back(std::move(cells));
    }
    return out;
}

QString letterDetailCode()
{
    return QStringLiteral("(表二十二.样式①)");
}

void buildABCDScoresDetailRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                              const LetterDetailDef &def, const Progress &progress)
{
    // Checked before the frame is laid, so an empty choice leaves the canvas untouched by this
    // function.
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    layoutScoreListFrame(rpt, s, letterDetailCode(), 1, progress);

    // The rebuild stands or falls with the sheet made from it.
    Transaction t(gDB);
    // Has to run before letterDetailCells, which reads the table it rewrites.
    rebuildLetterDetail(s, x, def, progress);
    const std::vector<BlockRow> rows = letterDetailCells(s, x, def);
    std::vector<BlockColumn> columns;
    for (const QString &caption : x.selCols) {
        BlockColumn c{caption, {}};
        // Two part captions for the two texts of a score cell. Single columns keep an empty list
        // and have one text.
        if (letterColumnKind(caption) != LetterColumnKind::Single)
            c.parts = QStringList{QStringLiteral("成绩"), kLetter};
        columns.push_back(std::move(c));
    }
    // Every rule, the rules under the rows too, takes the inner line.
    const BlockSheetStyle style{s.dataStyle, s.outerLineStyle, s.innerLineStyle, s.innerLineStyle, s.omitFrameShape};
    layBlockSheet(rpt.Detail(), columns, rows, {.colsPerPage = x.colsPerPage, .printWidth = s.printWidth, .printHeight = s.printHeight},
                  style, progress, 40, 60);
    t.commit();
    progress.setValue(0);
}

QString writeABCDScoresDetailWord(const QString &file, const RptSettings &s, const ScoreListExtras &x,
                                  const LetterDetailDef &def, const Progress &progress)
{
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    Transaction t(gDB);
    rebuildLetterDetail(s, x, def, progress);
    std::vector<QStringList> rows;
    for (const std::vector<QStringList> &cells : letterDetailCells(s, x, def)) {
        QStringList texts;
        // Joined without a separator, so a cell that lacks its letter shows the score alone.
        for (const QStringList &cell : cells)
            texts << cell.join(QString());
        rows.push_back(std::move(texts));
    }
    // A score with its letter holds a little more than a plain value.
    std::vector<double> widths;
    for (const QString &caption : x.selCols)
        widths.push_back(letterColumnKind(caption) == LetterColumnKind::Single ? 1 : 1.5);
    // The transaction is handed on, as this function has no commit of its own. An exception on the
    // way out leaves the rebuild uncommitted.
    return writeTableDocument(
        file, s, {.captions = x.selCols, .rows = std::move(rows), .widths = std::move(widths), .note = QString()}, t,
        progress, 40, 60);
}
