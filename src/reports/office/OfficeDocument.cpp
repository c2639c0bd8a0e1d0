// The education-office table as a word-processor document: the title, the
// subjects table and the totals table.
#include "OfficeReport.h"

#include "core/ExamRows.h"
#include "core/SchoolRecord.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"

namespace {

// Captions break their lines with CR LF on the canvas, with a line feed in
// a document's cell.
QString docText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

DocTable centredTable(int rows, int columns, double widthCm, const DocFont &font)
{
    DocTable table(rows, columns, widthCm);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            table.cell(r, c).font = font;
            table.cell(r, c).align = DocAlign::Center;
        }
    return table;
}

} // namespace

QString writeShangJiaoWord(const QString &file, const RptSettings &s, const ShangJiaoExtras &x,
                           const Progress &progress)
{
    progress.setVisible(true);
    progress.setValue(10);
    const OfficeFigures f = countShangJiao(s, x, {10, 60, 60, 10, 70, 30}, progress);

    DocxWriter doc;
    doc.setPage(docPage(s));
    const DocFont font = docFont(s.dataStyle);
    doc.addParagraph(loadSchool().name + s.titleStyle.text, font, DocAlign::Center);

    // A row per subject: candidates, the band counts in the chosen style,
    // then the highest score, the average and the three rates.
    const int n = int(f.rows.size()), B = int(f.subjectBands.size()), T = int(f.totalBands.size());
    DocTable subjects = centredTable(n + 1, B + 7, doc.textWidthCm(), font);
    subjects.cell(0, 0).setText(QStringLiteral("统考科目"));
    subjects.cell(0, 1).setText(QStringLiteral("统考人数"));
    for (int k = 0; k < B; ++k)
        subjects.cell(0, k + 2).setText(docText(f.subjectBands[k].subjectCaption));
    const char16_t *statCaptions[] = {u"最高分", u"平均分", u"及格率", u"优良率", u"优秀率"};
    for (int j = 0; j < 5; ++j)
        subjects.cell(0, B + 2 + j).setText(QString::fromUtf16(statCaptions[j]));
    for (int i = 0; i < n; ++i) {
        const OfficeSubjectRow &row = f.rows[i];
        subjects.cell(i + 1, 0).setText(row.subject);
        subjects.cell(i + 1, 1).setText(QString::number(row.candidates));
        qint32 running = 0;
        for (int k = 0; k < B; ++k) {
            running += row.bandCounts[k];
            subjects.cell(i + 1, k + 2).setText(shangJiaoBandCell(x.style, row.bandCounts[k], running));
        }
        const QString stats[] = {singleText(row.highest), row.average, row.passRate, row.goodRate, row.excellentRate};
        for (int j = 0; j < 5; ++j)
            subjects.cell(i + 1, B + 2 + j).setText(stats[j]);
    }

    // The totals: per band and running, whatever the style.
    DocTable totals = centredTable(3, T + 1, doc.textWidthCm(), font);
    totals.cell(0, 0).setText(QStringLiteral("总分") + singleText(f.fullMark));
    totals.cell(1, 0).setText(QStringLiteral("小计"));
    totals.cell(2, 0).setText(QStringLiteral("累计"));
    qint32 running = 0;
    for (int k = 0; k < T; ++k) {
        running += f.totalCounts[k];
        totals.cell(0, k + 1).setText(docText(f.totalBands[k].totalCaption));
        totals.cell(1, k + 1).setText(QString::number(f.totalCounts[k]));
        totals.cell(2, k + 1).setText(QString::number(running));
    }

    // Bands too many for the page's width go on by columns, the subject and
    // its candidates (the totals' captions) on each page.
    addTableByColumns(doc, subjects, 2);
    doc.addParagraph(QString(), font, DocAlign::Center);
    addTableByColumns(doc, totals, 1);
    const QString written = doc.save(file);
    progress.setValue(0);
    progress.setVisible(false);
    return written;
}
