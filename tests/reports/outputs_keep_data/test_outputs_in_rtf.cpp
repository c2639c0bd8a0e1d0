// The RTF of every canvas report, opened by an office program: every text of
// every page, the page furniture among them (title, subtitle, date, table
// code, page count, footnote), stands whole where the PDF prints it.
#include "ProcessRun.h"
#include "OfficeConversion.h"
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The pictures of the pages: fine enough for the thin strokes of a 6 pt "1".
constexpr int kDpi = 150;

// A character as the PDF reader places it, in points from the page's
// top-left corner. The reader boxes words, broken at gaps, so that one text
// may come as several words and texts close together as one; a word's box
// is shared out among its characters by their kind, close enough to tell
// which text's box each one stands in.
struct Glyph {
    QChar ch;
    QRectF box;
};

// The characters of each page of a PDF.
std::vector<std::vector<Glyph>> glyphsOf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    waitToEnd(p);
    std::vector<std::vector<Glyph>> pages;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.emplace_back();
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            const auto a = xml.attributes();
            const QRectF box(QPointF(a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble()),
                             QPointF(a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble()));
            const QString word = xml.readElementText();
            // Latin characters are about half as wide as Chinese ones.
            const auto share = [](QChar c) { return c.unicode() < 0x80 ? 0.6 : 1.0; };
            double total = 0;
            for (const QChar c : word)
                total += share(c);
            double x = box.left();
            for (const QChar c : word) {
                const double w = box.width() * share(c) / total;
                pages.back().push_back({c, QRectF(x, box.top(), w, box.height())});
                x += w;
            }
        }
    }
    return pages;
}

// The pages of a PDF as pictures at this many dots per inch.
std::vector<QImage> picturesOf(const QString &pdf, int dpi)
{
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), pdf, prefix});
    waitToEnd(p);
    const QFileInfo info(prefix);
    std::vector<QImage> pictures;
    for (const QString &f : QDir(info.absolutePath()).entryList({info.fileName() + QStringLiteral("-*.pgm")}, QDir::Files, QDir::Name))
        pictures.emplace_back(info.absoluteDir().filePath(f));
    return pictures;
}

QString withoutSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// A line of characters on the page, left to right.
struct PrintedLine {
    QString text;
    std::vector<const Glyph *> glyphs;
};

// The lines of characters whose centres stand in the box, top to bottom.
std::vector<PrintedLine> linesIn(const std::vector<Glyph> &glyphs, const QRectF &box)
{
    std::vector<const Glyph *> in;
    for (const Glyph &g : glyphs)
        if (box.contains(g.box.center()))
            in.push_back(&g);
    // A word's characters share its baseline; words whose baselines lie
    // within a third of a line of the first one's make a line.
    std::sort(in.begin(), in.end(), [](const Glyph *a, const Glyph *b) { return a->box.bottom() < b->box.bottom(); });
    std::vector<PrintedLine> lines;
    for (size_t first = 0; first < in.size();) {
        size_t end = first + 1;
        while (end < in.size() && in[end]->box.bottom() - in[first]->box.bottom() < in[first]->box.height() / 3)
            ++end;
        std::sort(in.begin() + qsizetype(first), in.begin() + qsizetype(end),
                  [](const Glyph *a, const Glyph *b) { return a->box.left() < b->box.left(); });
        PrintedLine line;
        for (size_t i = first; i < end; ++i) {
            line.text += in[i]->ch;
            line.glyphs.push_back(in[i]);
        }
        lines.push_back(std::move(line));
        first = end;
    }
    return lines;
}

// Where each line of the text prints whole on a line of the page: the boxes
// of its characters, one box a line; a text its box wraps may run over
// several lines. Empty when some line of it is not found.
std::vector<QRectF> whereWhole(const std::vector<PrintedLine> &lines, const PageItem &item)
{
    std::vector<QRectF> boxes;
    if (item.wordWrap) {
        const QString want = withoutSpaces(item.text);
        QString all;
        std::vector<std::pair<size_t, const Glyph *>> glyphs; // line, character
        for (size_t l = 0; l < lines.size(); ++l) {
            all += lines[l].text;
            for (const Glyph *g : lines[l].glyphs)
                glyphs.emplace_back(l, g);
        }
        const qsizetype at = all.indexOf(want);
        if (at < 0)
            return {};
        size_t line = glyphs[size_t(at)].first;
        boxes.emplace_back();
        for (qsizetype i = at; i < at + want.size(); ++i) {
            if (glyphs[size_t(i)].first != line) {
                line = glyphs[size_t(i)].first;
                boxes.emplace_back();
            }
            boxes.back() = boxes.back().united(glyphs[size_t(i)].second->box);
        }
        return boxes;
    }
    for (const QString &text : item.text.split(u'\n')) {
        const QString want = withoutSpaces(text);
        if (want.isEmpty())
            continue;
        bool found = false;
        for (const PrintedLine &line : lines) {
            const qsizetype at = line.text.indexOf(want);
            if (at < 0)
                continue;
            QRectF box;
            for (qsizetype i = at; i < at + want.size(); ++i)
                box = box.united(line.glyphs[size_t(i)]->box);
            boxes.push_back(box);
            found = true;
            break;
        }
        if (!found)
            return {};
    }
    return boxes;
}

// Whether a band of the picture across the box, between two fractions of
// its height, holds ink.
bool inkIn(const QImage &picture, const QRectF &box, double scale, double from, double to)
{
    const int left = std::max(0, int(box.left() * scale)), right = std::min(picture.width() - 1, int(box.right() * scale));
    const int top = std::max(0, int((box.top() + from * box.height()) * scale));
    const int bottom = std::min(picture.height() - 1, int((box.top() + to * box.height()) * scale));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (qGray(picture.pixel(x, y)) < 200)
                return true;
    return false;
}

// Where text frames of one page of the RTF overlap: a word processor paints
// a frame over those before it, hiding what lies under it.
std::string overlappingFrames(const QString &rtfFile)
{
    QFile f(rtfFile);
    if (!f.open(QIODevice::ReadOnly))
        return "unread";
    static const QRegularExpression frameOf(
        QStringLiteral("\\\\posx(-?\\d+)\\\\posy(-?\\d+)\\\\absw(\\d+)\\\\absh-(\\d+)"));
    const QStringList pages = QString::fromLatin1(f.readAll()).split(QStringLiteral("\\page\\par"));
    std::string out;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        std::vector<QRect> frames;
        for (auto it = frameOf.globalMatch(pages[p]); it.hasNext();) {
            const auto m = it.next();
            frames.emplace_back(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        }
        std::sort(frames.begin(), frames.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size() && frames[j].top() <= frames[i].bottom(); ++j)
                if (frames[i].intersects(frames[j]))
                    out += "page " + std::to_string(p + 1) + ": frames overlap at (" + std::to_string(frames[i].left())
                           + "," + std::to_string(frames[i].top()) + ") and (" + std::to_string(frames[j].left()) + ","
                           + std::to_string(frames[j].top()) + ")\n";
    }
    return out;
}

struct Paper {
    const char *name;
    float width, height; // cm
    int code;
};

// A4 upright for every kind; B5 upright again for the tables whose cells
// it makes narrowest.
constexpr Paper kA4{"A4", 21.0f, 29.7f, 9};
constexpr Paper kB5{"B5", 18.2f, 25.7f, 13};
const QStringList kNarrowOnB5 = list({"TwoExamTracking", "MultiExamTracking", "TeacherEvaluation", "EducationOfficeTable"});

struct RtfFixture : OutputsSchoolFixture {
    QString schoolTemplate() const override { return longNamesSchoolTemplate(8); }

    // Every class, a long title in a large face, a subtitle and a footnote:
    // what a school prints.
    RptSettings settingsFor(int kind, const Paper &paper) const
    {
        return printedSettings(kind, paper.width, paper.height, false, paper.code, 8);
    }
};

// Every kind's RTF converted in one run of the office program: on every
// page each text of the laid-out page, the date, the footnote beside the
// table's code and the title's last character among them, is found whole
// inside its box and printed there, not hidden under another text; and no
// two frames of a page overlap.
TEST_F(RtfFixture, EveryTextWholeInLibreOffice)
{
    if (officeProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    struct Written {
        std::string name;
        CanvasPages pages;
    };
    std::vector<Written> written;
    QStringList files;
    const auto write = [&](const outputs::CanvasOutput &output, const Paper &paper) {
        ReportCanvas canvas;
        outputs::layOutOutput(canvas, output, settingsFor(output.kind, paper));
        const std::string name = std::string(output.name) + "_" + paper.name;
        files << folder.file(QString::fromStdString(name) + u(".rtf"));
        written.push_back({name, canvas.run()});
        exportPages(written.back().pages, CanvasFormat::Rtf, files.back());
    };
    for (const outputs::CanvasOutput &output : outputs::canvasOutputs()) {
        write(output, kA4);
        if (kNarrowOnB5.contains(QString::fromUtf8(output.name)))
            write(output, kB5);
    }
    QString log;
    const QStringList pdfs = convertWithOffice(files, QStringLiteral("pdf"), folder.path(), &log);
    ASSERT_EQ(pdfs.size(), files.size()) << log.toStdString();

    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name);
        const CanvasPages &pages = written[i].pages;
        const auto glyphs = glyphsOf(pdfs[qsizetype(i)]);
        const auto pictures = picturesOf(pdfs[qsizetype(i)], kDpi);
        ASSERT_EQ(int(glyphs.size()), pages.count());
        ASSERT_EQ(int(pictures.size()), pages.count());
        const QRectF sheet(QPointF(0, 0), pages.pageSize / TwipsPerPoint);
        std::string faults = overlappingFrames(files[qsizetype(i)]);
        for (int p = 0; p < pages.count(); ++p) {
            for (const PageItem &item : pages.pages[size_t(p)].items) {
                if (item.kind != PageItemKind::Text || item.blankField)
                    continue;
                const QString want = withoutSpaces(item.text);
                if (want.isEmpty())
                    continue;
                // Some slack around the box: the office program's line sits
                // a little higher or lower in it than ours.
                const QRectF box = QRectF(item.rect.topLeft() / TwipsPerPoint, item.rect.size() / TwipsPerPoint)
                                       .adjusted(-1.5, -2, 1.5, 2)
                                       .intersected(sheet);
                const std::vector<PrintedLine> lines = linesIn(glyphs[size_t(p)], box);
                const std::vector<QRectF> printed = whereWhole(lines, item);
                const std::string where = "page " + std::to_string(p + 1) + ": \"" + want.toStdString() + "\" ";
                if (printed.empty()) {
                    QStringList got;
                    for (const PrintedLine &l : lines)
                        got << l.text;
                    faults += where + "reads \"" + got.join(u'|').toStdString() + "\" in its box\n";
                    continue;
                }
                // Printed, and not hidden in part under another text's
                // frame: ink in the upper and the lower half of its lines
                // (of a text with strokes across its whole height).
                QRectF ink;
                for (const QRectF &b : printed)
                    ink = ink.united(b);
                const QImage &picture = pictures[size_t(p)];
                const double scale = kDpi / 72.0;
                static const QString flat = QStringLiteral("一二三－—～~=_.,…·、，。：:;；");
                const bool marks = std::any_of(want.begin(), want.end(), [](QChar c) {
                    return c.isLetterOrNumber() && !flat.contains(c);
                });
                const bool hidden = !inkIn(picture, ink, scale, 0.2, 0.5) || !inkIn(picture, ink, scale, 0.5, 0.8);
                if (marks && hidden)
                    faults += where + "is not printed whole\n";
            }
        }
        if (!faults.empty())
            ADD_FAILURE() << faults;
    }
}

} // namespace
