// The score-band report as a word-processor document.
#include "BandFigures.h"
#include "BandReport.h"

#include "core/RankQueries.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"

#include <algorithm>

namespace {

// Captions and name lists break their lines with CR LF on the canvas.
QString docText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Every cell in the data font, centred like the title above the tables.
void styleCells(DocTable &table, const DocFont &font)
{
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c) {
            DocCell &cell = table.cell(r, c);
            cell.font = font;
            cell.align = DocAlign::Center;
        }
}

} // namespace

QString writeFenShuduanWord(const QString &file, const RptSettings &s, const BandSettings &b, const Progress &progress)
{
    progress.setVisible(true);
    const Exam exam = s.exam();
    const BandCounter counter(exam, bandFieldOf(s, b));
    progress.setValue(2);

    DocxWriter doc;
    doc.setPage(docPage(s));
    const DocFont font = docFont(s.dataStyle);
    doc.addParagraph(loadSchool().name + s.titleStyle.text, font, DocAlign::Center);

    const QVector<BandColumn> columns = bandColumns(b.bands, b.tenths);
    const int C = int(s.classes.size());
    const int B = int(columns.size());
    const int X = std::max(0, b.clsX), N = std::max(0, b.gradeX);
    const float F = sumSubMaxs(s.schoolYear, s.gradeName, s.subjects);

    // The band table: a title row over every column, the captions, a row
    // per class, subtotals and running totals.
    DocTable bandsTable(C + 4, B + 1, doc.textWidthCm());
    styleCells(bandsTable, font);
    bandsTable.merge(0, 0, 0, B);
    bandsTable.cell(0, 0).setText(bandTitleText(b.singleSubject, F));
    progress.setValue(5);
    for (int i = 0; i < C; ++i) {
        progress.setValue(5 + 10.0 * i / C);
        bandsTable.cell(i + 2, 0).setText(bandClassLabel(s.classes[i], s.chineseClsName));
    }
    for (int j = 0; j < B; ++j)
        bandsTable.cell(1, j + 1).setText(docText(columns[j].caption));
    QVector<qint32> sums(B, 0);
    QVector<QStringList> classNames;
    for (int i = 0; i < C; ++i) {
        progress.setValue(15 + 85.0 * i / C);
        const QVector<qint32> counts = counter.counts(s.classes[i], columns);
        qint32 running = 0;
        for (int j = 0; j < B; ++j) {
            running += counts[j];
            sums[j] += counts[j];
            bandsTable.cell(i + 2, j + 1).setText(b.style2 ? QStringLiteral("%1/%2").arg(counts[j]).arg(running)
                                                           : QString::number(counts[j]));
        }
        classNames << (X > 0 ? counter.topNames(s.classes[i], X, s.unselClasses, false) : QStringList());
    }
    qint32 total = 0;
    for (int j = 0; j < B; ++j) {
        total += sums[j];
        bandsTable.cell(C + 2, j + 1).setText(QString::number(sums[j]));
        bandsTable.cell(C + 3, j + 1).setText(QString::number(total));
    }
    bandsTable.cell(C + 2, 0).setText(QStringLiteral("小计"));
    bandsTable.cell(C + 3, 0).setText(QStringLiteral("累计"));

    // The name table: 第一名, 第二名 … across, a row per class and one for
    // the grade.
    const int M = std::max(X, N);
    DocTable namesTable(C + 2, M + 2, doc.textWidthCm());
    styleCells(namesTable, font);
    for (int k = 1; k <= M; ++k)
        namesTable.cell(0, k + 1).setText(QStringLiteral("第") + getChineseNum(k) + QStringLiteral("名"));
    namesTable.cell(1, 0).setText(QStringLiteral("班级前") + getChineseNum(X) + QStringLiteral("名"));
    for (int i = 0; i < C; ++i) {
        namesTable.cell(i + 1, 1).setText(bandClassLabel(s.classes[i], true));
        for (int k = 0; k < X; ++k)
            namesTable.cell(i + 1, k + 2).setText(docText(classNames[i][k]));
    }
    namesTable.cell(C + 1, 0).setText(QStringLiteral("年级前") + getChineseNum(N) + QStringLiteral("名"));
    if (N > 0) {
        const QStringList grade = counter.topNames(0, N, s.unselClasses, b.classSuffix);
        for (int k = 0; k < N; ++k)
            namesTable.cell(C + 1, k + 2).setText(docText(grade[k]));
    }

    // Names or bands too many for the page's width go on by columns, the
    // row captions on each page.
    addTableByColumns(doc, namesTable, 2);
    doc.addParagraph(QString(), font, DocAlign::Center);
    addTableByColumns(doc, bandsTable, 1);
    progress.setValue(100);
    const QString written = doc.save(file);
    progress.setValue(0);
    progress.setVisible(false);
    return written;
}

QString writeEachSubFenBuWord(const QString &file, const RptSettings &s, const EachSubSettings &e,
                              const Progress &progress)
{
    progress.setVisible(true);
    const Exam exam = s.exam();
    DocxWriter doc;
    doc.setPage(docPage(s));
    const DocFont font = docFont(s.dataStyle);
    doc.addParagraph(loadSchool().name + s.titleStyle.text, font, DocAlign::Center);

    // Each table goes right below the title, so the last subject's stands
    // first.
    const int n = int(s.classes.size()), m = int(s.subjects.size());
    std::vector<DocTable> tables;
    for (int i = 0; i < m; ++i) {
        progress.setValue(m == 1 ? 100.0 : 100.0 * i / m);
        const QString &subject = s.subjects[i];
        const QVector<BandColumn> rows = eachSubRowsOf(e, subject);
        const int r = int(rows.size());
        const SubjectBandCounts counts = subjectBandCounts(exam, subject, s.classes, rows);
        DocTable table(r + 1, n + 2, doc.textWidthCm());
        styleCells(table, font);
        table.cell(0, 0).setText(subject);
        for (int j = 0; j < n; ++j)
            table.cell(0, j + 1).setText(bandClassLabel(s.classes[j], s.chineseClsName));
        table.cell(0, n + 1).setText(QStringLiteral("合计"));
        for (int k = 0; k < r; ++k) {
            table.cell(k + 1, 0).setText(rows[k].caption);
            for (int j = 0; j <= n; ++j)
                table.cell(k + 1, j + 1).setText(QStringLiteral("%1/%2").arg(counts.counts[k][j]).arg(counts.running[k][j]));
        }
        tables.push_back(std::move(table));
    }
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
        // Too many classes for the page's width: the subject's table
        // continues on further pages by columns, its captions on each.
        addTableByColumns(doc, *it, 1);
        doc.addParagraph(QString(), font, DocAlign::Center);
    }
    const QString written = doc.save(file);
    progress.setValue(0);
    progress.setVisible(false);
    return written;
}
