// Report authors reach the canvas through its public headers only, so that
// its layout, painting and exporters can change without touching a report.

#include "TestSupport.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Scans the program's sources for includes of canvas headers and fails with a list of those not
// named here. Names are compared exactly, case included, so a new public header has to be added
// here before code outside the canvas can include it.
const QStringList kPublic = {
    QStringLiteral("ReportCanvas.h"),   QStringLiteral("CanvasSection.h"), QStringLiteral("CanvasControls.h"),
    QStringLiteral("CanvasTypes.h"),    QStringLiteral("CanvasPages.h"),   QStringLiteral("PreviewTools.h"),
    QStringLiteral("PrinterBins.h"),    QStringLiteral("PaperTable.h"),    QStringLiteral("PageExporter.h"),
    QStringLiteral("CanvasFiles.h"),    QStringLiteral("CanvasPainter.h"), QStringLiteral("ReportPreview.h"),
    QStringLiteral("CanvasPrinting.h"), QStringLiteral("PageCheck.h"),
};

} // namespace

TEST(CanvasHeaders, OutsideTheCanvasOnlyThePublicHeadersAreIncluded)
{
    // The capture is all that follows platform/canvas/, so a header in a subfolder keeps its
    // folder name and matches no plain entry. The anchor passes over includes commented out with
    // //.
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]platform/canvas/([^">]+)[">])"));
    const QDir root(QStringLiteral(TALLYRA_SOURCE_DIR));
    QStringList problems;
    int seen = 0;
    // The tests folder stays out of the scan: test_layout.cpp includes CanvasFonts.h, which is not
    // in the list.
    for (const char *folder : {"src", "tools", "app"}) {
        QDirIterator it(root.filePath(QString::fromLatin1(folder)), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = root.relativeFilePath(it.next());
            if (path.startsWith(QStringLiteral("src/platform/canvas/")))
                continue;
            QFile f(root.filePath(path));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
            QTextStream in(&f);
            for (int line = 1; !in.atEnd(); ++line) {
                const QRegularExpressionMatch m = include.match(in.readLine());
                if (!m.hasMatch())
                    continue;
                // Counts public includes too; with no folders found, problems would be empty and
                // the last check would pass.
                ++seen;
                if (!kPublic.contains(m.captured(1)))
                    problems << QStringLiteral("%1:%2 includes the canvas's own %3").arg(path).arg(line).arg(m.captured(1));
            }
        }
    }
    EXPECT_GT(seen, 0); // the scan found the tree
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}
