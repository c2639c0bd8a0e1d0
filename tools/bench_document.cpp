// Speed of a large document: a table of 3,000 rows by 15 columns, each cell
// a short text in the table font, written as .docx. Prints the time of
// building the table and of writing the file, best of a few runs, and the
// slowest: these machines are shared, so a single time says little.
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main()
{
    constexpr int kRows = 3000, kColumns = 15, kRuns = 5;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("bench.docx"));
    qint64 bestBuild = -1, bestSave = -1, worst = 0;
    qint64 size = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer t;
        t.start();
        DocxWriter doc;
        DocPage page;
        page.leftCm = page.rightCm = page.topCm = page.bottomCm = 1.5;
        doc.setPage(page);
        doc.addParagraph(QStringLiteral("学生成绩明细表"), DocFont{QStringLiteral("黑体"), 16, true}, DocAlign::Center);
        DocTable table(kRows + 1, kColumns, 18.0);
        const DocFont font{QStringLiteral("宋体"), 9};
        for (int c = 0; c < kColumns; ++c)
            table.cell(0, c).setText(QStringLiteral("科目%1").arg(c + 1), font);
        for (int r = 1; r <= kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                DocCell &cell = table.cell(r, c);
                cell.align = DocAlign::Center;
                cell.setText(c == 0 ? QStringLiteral("学生%1").arg(r) : QString::number(50 + (r * 7 + c * 13) % 50),
                             font);
            }
        doc.addTable(table);
        const qint64 built = t.nsecsElapsed();
        doc.save(file);
        const qint64 saved = t.nsecsElapsed() - built;
        size = QFileInfo(file).size();
        bestBuild = bestBuild < 0 ? built : std::min(bestBuild, built);
        bestSave = bestSave < 0 ? saved : std::min(bestSave, saved);
        worst = std::max(worst, built + saved);
    }
    std::printf("document of %d rows x %d columns (%lld bytes)\n", kRows, kColumns, static_cast<long long>(size));
    std::printf("  table built in %.3f s, written in %.3f s, together %.3f s (best of %d)\n", bestBuild / 1e9,
                bestSave / 1e9, (bestBuild + bestSave) / 1e9, kRuns);
    std::printf("  slowest run %.3f s\n", worst / 1e9);
    return 0;
}
