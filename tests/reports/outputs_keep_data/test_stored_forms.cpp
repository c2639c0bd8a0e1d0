// A score's stored form never changes a report's layout: the same scores
// written "85" or "８．５Ｅ１" give the same pages and the same sheet.
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"

#include "platform/canvas/CanvasLayout.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/workbook/WorkbookReader.h"
#include "reports/framework/ReportRun.h"
#include "reports/framework/TableColumns.h"
#include "reports/scoredetail/ScoreList.h"

#include <gtest/gtest.h>

#include <QFile>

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

namespace {

// Forms a score may be stored in that every reader reads as one number,
// beside the plain number a report prints for each.
struct StoredForm {
    const char *stored;
    const char *printed;
};
const StoredForm kForms[] = {
    {"８．５Ｅ１", "85"}, {"&H1F", "31"}, {"1D1", "10"}, {"7\n0", "70"}, {"85.0", "85"}, {"－３", "-3"},
};

// What an output shows: the texts of its pages where they stand, its web
// page and its sheet.
struct Shown {
    QStringList pageTexts;
    QByteArray htm;
    QStringList sheet;
};

} // namespace

// Six scores of class 1 (语文 of numbers 1 to 6, in every exam) stored in
// another form than the plain number: every canvas output, the report cards
// among them, prints the plain number, and lays out as it does with the
// plain numbers stored, on its pages, in its web page and in its sheet.
TEST_F(StoredForms, EveryOutputPrintsAStoredFormAsItsNumberInTheSameLayout)
{
    const auto store = [](bool forms) {
        for (int k = 0; k < int(std::size(kForms)); ++k)
            gDB.exec(u("UPDATE tHSR SET [语文]=? WHERE cls=1 AND num=?"),
                     {u(forms ? kForms[k].stored : kForms[k].printed), k + 1});
    };
    const auto shown = [&](const outputs::CanvasOutput &output) {
        Shown out;
        const QString file = folder.file(u("shown"));
        {
            ReportCanvas canvas;
            outputs::layOutOutput(canvas, output, settings(true));
            for (const CanvasPage &page : canvas.run().pages)
                for (const PageItem &item : page.items)
                    if (item.kind == PageItemKind::Text)
                        out.pageTexts << u("%1 @%2,%3 %4x%5")
                                             .arg(item.text)
                                             .arg(item.rect.left())
                                             .arg(item.rect.top())
                                             .arg(item.rect.width())
                                             .arg(item.rect.height());
            exportReport(canvas, CanvasFormat::Html, file + u(".htm"));
            QFile htm(file + u(".htm"));
            EXPECT_TRUE(htm.open(QIODevice::ReadOnly));
            out.htm = htm.readAll();
        }
        const NoPageWidth noWidth;
        ReportCanvas canvas;
        outputs::layOutOutput(canvas, output, settings(true));
        exportReport(canvas, CanvasFormat::Xlsx, file + u(".xlsx"));
        out.sheet = sheetRows(file + u(".xlsx"));
        return out;
    };
    for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
        SCOPED_TRACE(output.name);
        store(false);
        const Shown plain = shown(output);
        store(true);
        const Shown forms = shown(output);
        EXPECT_EQ(forms.pageTexts, plain.pageTexts);
        EXPECT_TRUE(forms.htm == plain.htm);
        EXPECT_EQ(forms.sheet, plain.sheet);
        // Forms no plain number takes on the way.
        for (const char *stored : {"８．５Ｅ１", "&H1F", "－３"})
            EXPECT_FALSE(forms.pageTexts.join(u("|")).contains(u(stored))) << stored;
    }
}
