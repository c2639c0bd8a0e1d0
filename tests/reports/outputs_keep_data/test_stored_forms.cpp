// A score's stored form never changes a report's layout: the same scores
// written "85" or "８．５Ｅ１" give the same pages and the same sheet.
#include "OutputsSchoolFixture.h"

#include "platform/canvas/CanvasLayout.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"
#include "reports/scoredetail/ScoreList.h"

#include <gtest/gtest.h>

namespace {

struct StoredForms : OutputsSchoolFixture {};

// "85" as "８．５Ｅ１": full-width, one digit before the point, an exponent.
QString otherForm(const QString &score)
{
    bool ok = false;
    const double v = score.toDouble(&ok);
    if (!ok || v < 10)
        return score;
    QString plain = QString::number(v / 10, 'g', 7);
    if (!plain.contains(QLatin1Char('.')))
        plain += QStringLiteral(".0");
    plain += QStringLiteral("E1");
    QString wide;
    for (QChar c : plain)
        wide += c.unicode() >= 0x21 && c.unicode() <= 0x7e ? QChar(c.unicode() + 0xfee0) : c;
    return wide;
}

// The sheet's column count, then its rows, cell by cell.
QStringList sheetRows(const QString &file)
{
    const WorkbookReader book = WorkbookReader::open(file);
    const Sheet s = book.sheet(0);
    QStringList rows;
    rows << QString::number(s.colCount());
    for (int r = 1; r <= s.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= s.colCount(); ++c)
            cells << s.cell(r, c).text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// The list of 总分一 and 总分二 (recomputed), on a page and in a sheet,
// before and after every score of the grade is stored in another form.
TEST_F(StoredForms, TheExtraTotalsListHasOneLayoutWhateverFormTheScoresAreStoredIn)
{
    ScoreListExtras x = outputsListExtras();
    x.selCols = {u("班级"), u("编号"), u("姓名"), u("语文"), u("数学"), u("英语"), u("总分一"), u("班名一"),
                 u("段名一"), u("总分二"), u("班名二"), u("段名二")};
    x.showZFOneTwo = true;
    QStringList files;
    std::vector<std::vector<double>> lefts;
    for (int form = 0; form < 2; ++form) {
        if (form == 1)
            for (const QVariantList &r : gDB.rows(u("SELECT rowid,[语文],[数学],[英语] FROM tHSR")))
                gDB.exec(u("UPDATE tHSR SET [语文]=?,[数学]=?,[英语]=? WHERE rowid=?"),
                         {otherForm(r[1].toString()), otherForm(r[2].toString()), otherForm(r[3].toString()), r[0]});
        for (bool sheet : {false, true}) {
            const NoPageWidth noWidth(sheet);
            ReportCanvas canvas;
            ReportJob job;
            job.layout = [&](ReportCanvas &c, const RptSettings &s, const Progress &p) {
                buildScoreList(c, ScoreListKind::List, ScoreListStyle::Lines, s, x, p);
            };
            layoutReport(canvas, job, settings(true), {});
            if (sheet) {
                files << folder.file(u("form%1.xlsx").arg(form));
                exportReport(canvas, CanvasFormat::Xlsx, files.back());
            } else {
                std::vector<double> l;
                const CanvasPages pages = layOutCanvas(canvas);
                for (const PageItem &item : pages.pages.front().items)
                    if (item.kind == PageItemKind::Text)
                        l.push_back(item.rect.left()), l.push_back(item.rect.width());
                lefts.push_back(l);
            }
        }
    }
    // The texts of the first page stand where they stood, as wide.
    EXPECT_EQ(lefts[0], lefts[1]);
    // The sheet has as many columns, each cell as it was.
    EXPECT_EQ(sheetRows(files[0]), sheetRows(files[1]));
}
