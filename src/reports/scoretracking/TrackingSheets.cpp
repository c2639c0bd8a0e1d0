// The two-exam and the multi-exam tracking sheets on the canvas.
#include "ScoreTracking.h"

#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/scoredetail/BlockSheet.h"
#include "reports/scoredetail/StandardScores.h"

namespace {

// Which exam a sub-cell of a tracked column shows.
enum class Cell { Now, Other0, Other1, Other2, Change };

// What sets one tracking sheet apart from the other. parts and cells run in parallel, parts[k]
// being the caption over what cells[k] shows, so they need equal length and order. others must
// cover the highest Other cell used: Other2 needs 3.
struct SheetKind {
    QString code;
    QStringList parts;       // head row 2 of a tracked column
    std::vector<Cell> cells; // what each part shows
    int others;              // exams compared with this one
};

// Builds either sheet, with kind as the one difference. Each caption becomes a block column and
// each student a block row, whose cells follow the same caption order.
void buildTrackingSheet(ReportCanvas &rpt, const RptSettings &s, const TrackingExtras &x, const SheetKind &kind,
                        const Progress &progress)
{
    const QStringList &captions = x.list.selCols;
    if (captions.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    TrackingExtras shown = x;
    // Cut or filled to exactly the number of exams the cells refer to, so every index passed to
    // data.other exists. A place filled here is an exam with empty names.
    shown.others.resize(kind.others);
    layoutScoreListFrame(rpt, s, kind.code, 1, progress);

    // Every exam read from one state of the file.
    Transaction t(gDB);
    const TrackingData data = readTrackingData(s, shown);

    std::vector<BlockColumn> columns;
    for (const QString &caption : captions)
        columns.push_back({caption, isStudentColumn(caption) ? QStringList() : kind.parts});
    std::vector<BlockRow> rows;
    rows.reserve(size_t(data.rowCount()));
    for (int i = 0; i < data.rowCount(); ++i) {
        BlockRow row;
        row.reserve(size_t(captions.size()));
        for (int c = 0; c < captions.size(); ++c) {
            const QVariant now = data.now(i, c);
            if (isStudentColumn(captions[c])) {
                // A roster column was given no parts above, so its entry in the row is a single
                // cell.
                row.push_back({storedText(now)});
                continue;
            }
            QStringList cells;
            for (Cell cell : kind.cells) {
                switch (cell) {
                case Cell::Now:
                    cells << scoreText(now);
                    break;
                case Cell::Change:
                    // The change is taken against the first other exam, whatever the number of
                    // exams compared.
                    cells << changeText(now, data.other(0, i, c));
                    break;
                default:
                    // The Other values follow one another in the enum, so the distance from Other0
                    // is the exam's index: Other2 is 3, Other0 is 1, giving 2. Putting another
                    // enumerator between them would shift the exams.
                    cells << scoreText(data.other(int(cell) - int(Cell::Other0), i, c));
                    break;
                }
            }
            row.push_back(cells);
        }
        rows.push_back(std::move(row));
    }

    BlockSheetStyle style{s.dataStyle, s.outerLineStyle, s.innerLineStyle, s.innerLineStyle, s.omitFrameShape};
    layBlockSheet(rpt.Detail(), columns, rows, {.colsPerPage = x.list.colsPerPage, .printWidth = s.printWidth, .printHeight = s.printHeight},
                  style, progress);
    // Reached only when laying out succeeded; an exception before this leaves the transaction
    // uncommitted.
    t.commit();
    progress.setValue(0);
}

} // namespace

void buildTwoTestGenZongRpt(ReportCanvas &rpt, const RptSettings &s, const TrackingExtras &x,
                            const Progress &progress)
{
    // The change stands last, after the two values it is worked out from.
    const SheetKind kind{twoTestSheetCode(),
                         {QStringLiteral("上次"), QStringLiteral("本次"), QStringLiteral("升降")},
                         {Cell::Other0, Cell::Now, Cell::Change},
                         1};
    buildTrackingSheet(rpt, s, x, kind, progress);
}

void buildMoreTestGenZongRpt(ReportCanvas &rpt, const RptSettings &s, const TrackingExtras &x,
                             const Progress &progress)
{
    // The three others keep the order of the caller's list, with this exam last; no change is
    // shown.
    const SheetKind kind{moreTestSheetCode(),
                         {QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("本次")},
                         {Cell::Other0, Cell::Other1, Cell::Other2, Cell::Now},
                         3};
    buildTrackingSheet(rpt, s, x, kind, progress);
}
