// The ranking reports as word-processor documents: the title line, then the
// tables, apart by an empty paragraph, every cell in the data font and
// centred like the title.
#include "RankingFigures.h"
#include "RankingReport.h"

#include "core/ExamRows.h"
#include "core/SchoolRecord.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/ReportDocument.h"

namespace {

// Builds one ranking report as a word-processor document: the constructor sets up the page and
// title line, table() hands out a grid already styled, and add() appends it once it is filled. The
// three writers below share one course: open a transaction, get the figures from RankingFigures,
// fill the tables cell by cell, save the file, then commit and reset the progress bar.
struct Document {
    DocxWriter doc;
    DocFont font;
    bool first = true;

    explicit Document(const RptSettings &s) : font(docFont(s.dataStyle))
    {
        // The chosen paper's full sheet, turned for landscape.
        doc.setPage(docPage(s));
        // The page is set before this and before any table() call, because table() takes its width
        // from the document's text width.
        doc.addParagraph(loadSchool().name + s.titleStyle.text, font, DocAlign::Center);
    }
    // The table comes back by value and is not yet in the document; the caller fills it and must
    // pass it to add().
    DocTable table(int rows, int columns)
    {
        DocTable t(rows, columns, doc.textWidthCm());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                t.cell(r, c).font = font;
                t.cell(r, c).align = DocAlign::Center;
            }
        return t;
    }
    // Too many classes for the page's width: the table continues on further
    // pages by columns, its first `headColumns` columns on each.
    void add(const DocTable &t, int headColumns)
    {
        // The title paragraph already stands above the first table, so the separating empty
        // paragraph is written from the second table on.
        if (!first)
            doc.addParagraph(QString(), font, DocAlign::Center);
        first = false;
        addTableByColumns(doc, t, headColumns);
    }
};

} // namespace

void writeZFQianNWord(const QString &file, const RptSettings &s, const TopNSettings &t, const Progress &progress)
{
    progress.setVisible(true);
    progress.setValue(5);
    Transaction unit(gDB);
    // Null unless "重新计算" is ticked. It must stay in scope while topNBlock runs, since the working
    // total and rank count only as long as this object lives.
    const auto working = workingTotalOf(s, t.rankStyle, s.useDiscount);
    Document d(s);
    const int nSubs = int(s.subjects.size()), nCls = int(s.classes.size());
    // Subject, lowest and highest come before the classes and the grade column after them, so
    // class k stands in column 3 + k.
    const int C = nCls + 4;
    // Counts one step per class and grade cell. With 2 subjects, 3 classes and one limit this is
    // 12; each row adds 4, and the last one sets 10 + 90 * 12 / 13, about 93.
    const double total = double(nSubs + 1) * t.limits.size() * (nCls + 1);
    double done = 0;
    for (qint16 n : t.limits) {
        // Caption row, heading row, the total's row and one row per subject: nSubs + 3. Data row j
        // therefore goes to table row 2 + j.
        DocTable table = d.table(nSubs + 3, C);
        table.merge(0, 0, 0, C - 1);
        table.cell(0, 0).setText(topNCaption(n));
        table.cell(1, 0).setText(QStringLiteral("科目"));
        table.cell(1, 1).setText(QStringLiteral("最低分"));
        table.cell(1, 2).setText(QStringLiteral("最高分"));
        for (int k = 0; k < nCls; ++k)
            table.cell(1, 3 + k).setText(rankClassLabel(s.classes[k], s.chineseClsName));
        table.cell(1, C - 1).setText(QStringLiteral("年段"));
        const QVector<TopNRow> rows = topNBlock(s, t, n);
        for (int j = 0; j < rows.size(); ++j) {
            const TopNRow &row = rows[j];
            table.cell(2 + j, 0).setText(row.caption);
            table.cell(2 + j, 1).setText(singleText(row.lowest));
            table.cell(2 + j, 2).setText(singleText(row.highest));
            for (int k = 0; k < nCls; ++k)
                table.cell(2 + j, 3 + k).setText(QString::number(row.counts[k]));
            table.cell(2 + j, C - 1).setText(QString::number(row.sum));
            done += nCls + 1;
            progress.setValue(10 + 90 * done / (total + 1));
        }
        // The subject, lowest and highest columns are repeated wherever the table continues by
        // columns.
        d.add(table, 3);
    }
    d.doc.save(file);
    unit.commit();
    progress.setValue(0);
    progress.setVisible(false);
}

void writeLiangDuanFBWord(const QString &file, const RptSettings &s, const BothEndsSettings &b,
                          const Progress &progress)
{
    progress.setValue(100);
    Transaction unit(gDB);
    // Takes no working total object: bothEndsColumns works its values out itself and returns
    // finished texts.
    const QVector<BothEndsColumn> columns = bothEndsColumns(s, b);
    Document d(s);
    const int R = b.first + b.last + 1;
    DocTable table = d.table(R, int(columns.size()) + 1);
    table.cell(0, 0).setText(QStringLiteral("名次"));
    for (int i = 1; i < R; ++i)
        table.cell(i, 0).setText(bothEndsRowLabel(i, b.first, b.last));
    for (int k = 0; k < columns.size(); ++k) {
        const BothEndsColumn &c = columns[k];
        table.cell(0, k + 1).setText(c.caption);
        // The bottom list is worst first but printed backwards, so the table ends with the lowest
        // score. With first 3 and last 2, row 4 takes bottom[1] and row 5 takes bottom[0],
        // matching bothEndsRowLabel.
        for (int i = 1; i < R; ++i)
            table.cell(i, k + 1).setText(i <= b.first ? c.top[i - 1] : c.bottom[b.first + b.last - i]);
    }
    d.add(table, 1);
    d.doc.save(file);
    unit.commit();
    progress.setValue(0);
    progress.setVisible(false);
}

void writeMingciDetailWord(const QString &file, const RptSettings &s, const RankBandSettings &b,
                           const Progress &progress)
{
    progress.setVisible(true);
    progress.setValue(5);
    Transaction unit(gDB);
    // The bands are plain numbers by now; any working total was dropped when rankBands returned.
    const QVector<RankBand> bands = rankBands(s, b);
    Document d(s);
    const int nCls = int(s.classes.size()), C = nCls + 3;
    DocTable table = d.table(int(bands.size()) + 1, C);
    table.cell(0, 0).setText(QStringLiteral("名次段"));
    table.cell(0, 1).setText(QStringLiteral("段均分"));
    for (int j = 0; j < nCls; ++j)
        table.cell(0, 2 + j).setText(rankClassLabel(s.classes[j], false));
    table.cell(0, C - 1).setText(QStringLiteral("年级"));
    // Running totals go down the bands, one per class and one for the grade. A class with 3 and
    // then 2 in its first two bands shows "3/3" and "2/5".
    QVector<qint32> running(nCls, 0);
    qint32 gradeRunning = 0;
    for (int k = 0; k < bands.size(); ++k) {
        const RankBand &band = bands[k];
        table.cell(k + 1, 0).setText(QString::number(band.low) + QLatin1Char('-') + QString::number(band.high));
        table.cell(k + 1, 1).setText(formatNum(band.average, QStringLiteral("##0.0")));
        qint32 g = 0;
        for (int j = 0; j < nCls; ++j) {
            running[j] += band.counts[j];
            // The grade figure is the sum over the ticked classes' columns, so it agrees with the
            // row it closes.
            g += band.counts[j];
            table.cell(k + 1, 2 + j).setText(countText(band.counts[j], running[j]));
        }
        gradeRunning += g;
        table.cell(k + 1, C - 1).setText(countText(g, gradeRunning));
        progress.setValue(10 + 90.0 * (k + 1) / bands.size());
    }
    d.add(table, 2);
    d.doc.save(file);
    unit.commit();
    progress.setValue(0);
    progress.setVisible(false);
}
