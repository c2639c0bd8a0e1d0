// Lays out and paints one page holding a whole grade's standard-score table:
// 10,000 labels and 2,000 lines. Prints the times and the peak memory; run
// by hand. Each time comes with the processor time the process spent, which
// varies much less than the wall time on a busy machine.
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/PageExporter.h"
#include "reports/framework/ReportKinds.h"
#include "platform/canvas/PrinterBins.h"
#include "platform/canvas/ReportCanvas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/resource.h>

namespace {

class Stopwatch {
public:
    Stopwatch() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = cpuMs();
    }
    // "W ms (cpu C ms)" since the last restart.
    std::string lap() const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%lld ms (cpu %.0f ms)", m_wall.elapsed(), cpuMs() - m_cpu);
        return text;
    }

private:
    static double cpuMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    }

    QElapsedTimer m_wall;
    double m_cpu = 0;
};

void build(ReportCanvas &rpt)
{
    iniRptViewer(rpt, {.kind = 18, .caption = {}, .paperWidth = 36.8f, .paperHeight = 26.0f, .leftMargin = 1,
                       .rightMargin = 1, .topMargin = 1, .bottomMargin = 1, .orientation = 2,
                       .landscape = false, .paperCode = 8, .bin = 7});
    const double pw = rpt.PrintWidth;
    CanvasSection &d = rpt.Detail();
    // 500 rows of 20 cells, 18 twips high each, cells 4.5 pt.
    const int rows = 500, cols = 20;
    const double rowH = (26.0 - 2.5) * TwipsPerCm / rows;
    const double colW = pw / cols;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            CanvasLabel &l = d.addLabel();
            l.Caption = c == 1 ? QStringLiteral("学生%1").arg(r) : QString::number(50 + (r * 7 + c * 13) % 50 + 0.5);
            l.Left = c * colW;
            l.Top = r * rowH;
            l.Width = colW;
            l.Height = rowH;
            l.Font.Size = 4.5;
            l.Alignment = c == 1 ? CanvasAlign::Left : CanvasAlign::Center;
            l.VerticalAlignment = CanvasVAlign::Middle;
        }
    }
    for (int i = 0; i < 2000; ++i) {
        CanvasLine &line = d.addLine();
        if (i < rows + 1) {
            line.X1 = 0;
            line.X2 = pw;
            line.Y1 = line.Y2 = i * rowH;
            line.LineStyle = i % 5 ? CanvasLineStyle::Dot : CanvasLineStyle::Solid;
        } else {
            const int c = i % (cols + 1);
            line.X1 = line.X2 = c * colW;
            line.Y1 = 0;
            line.Y2 = rows * rowH;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    Stopwatch t;
    ReportCanvas rpt;
    build(rpt);
    const std::string built = t.lap();
    t.restart();
    const CanvasPages &pages = rpt.run();
    const std::string laidOut = t.lap();
    std::printf("controls: %d, pages: %d, items on page 1: %zu\n", rpt.Detail().count(), pages.count(),
                pages.pages[0].items.size());

    // Painting at screen size (the preview at 100 %) and at print resolution.
    for (double dpi : {96.0, 150.0, 300.0}) {
        t.restart();
        const QImage image = renderCanvasPage(pages, 0, dpi);
        std::printf("paint at %3.0f dpi (%dx%d): %s\n", dpi, image.width(), image.height(), t.lap().c_str());
    }
    // A second paint at 96 dpi: fonts and glyphs are cached by then.
    t.restart();
    renderCanvasPage(pages, 0, 96);
    const std::string repaint = t.lap();

    QTemporaryDir dir;
    std::printf("build: %s, layout: %s, repaint at 96 dpi: %s\n", built.c_str(), laidOut.c_str(), repaint.c_str());
    for (auto [format, name] : {std::pair{CanvasFormat::Pdf, "pdf"}, {CanvasFormat::Xlsx, "xlsx"},
                                {CanvasFormat::Html, "htm"}, {CanvasFormat::Rtf, "rtf"}, {CanvasFormat::Text, "txt"}}) {
        t.restart();
        exportPages(pages, format, QDir(dir.path()).filePath(QStringLiteral("bench.") + QString::fromLatin1(name)));
        std::printf("export %-4s: %s\n", name, t.lap().c_str());
    }
    // Asking the print system for bins must not hold up a dialog on a machine
    // without a printer.
    t.restart();
    const auto bins = systemPrinterBins();
    std::printf("printer bins: %zu in %s\n", bins.size(), t.lap().c_str());

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld KB\n", usage.ru_maxrss);
    return 0;
}
