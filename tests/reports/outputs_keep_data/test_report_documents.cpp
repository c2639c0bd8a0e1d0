// The word-processor document of every report that writes one, on the
// papers a school prints on and grades of 8, 20 and 50 classes of long
// names: every cell at least as wide as the longest word or figure it holds
// at its font, every table inside the page's width, and, read back from
// LibreOffice's rendering, every figure and name whole on one line.
#include "DocumentXml.h"
#include "OfficeConversion.h"
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "ProcessRun.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/base/AppError.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasTypes.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

struct Paper {
    const char *name;
    float width, height; // cm, turned for landscape
    bool landscape;
    int code;
};

const Paper kPapers[] = {
    {"A4Portrait", 21.0f, 29.7f, false, 9},
    {"A4Landscape", 29.7f, 21.0f, true, 9},
    {"B5Portrait", 18.2f, 25.7f, false, 13},
    {"B5Landscape", 25.7f, 18.2f, true, 13},
};

void PrintTo(const Paper &p, std::ostream *os)
{
    *os << p.name;
}

// The reports of the program's outputs table that write a document.
std::vector<outputs::CanvasOutput> documentOutputs()
{
    std::vector<outputs::CanvasOutput> out;
    for (const outputs::CanvasOutput &o : outputs::canvasOutputs())
        if (o.document)
            out.push_back(o);
    return out;
}

// A word processor's cell keeps 108 twips of air either side of its text.
constexpr double kCellMargins = 2 * 108;

bool ideograph(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFFDC);
}

// The ideographs of a name, leaving out a class in brackets behind it
// ("欧阳诸葛长长长长名字(6班)" has ten).
int nameLength(const QString &token)
{
    static const QRegularExpression classSuffix(QStringLiteral("[(（][^()（）]{0,6}[)）]$"));
    QString name = token;
    if (const QString suffix = classSuffix.match(token).captured();
        std::count_if(suffix.cbegin(), suffix.cend(), ideograph) <= 5)
        name.chop(suffix.size());
    return int(std::count_if(name.cbegin(), name.cend(), ideograph));
}

// What a cell must hold on one line: what stands between spaces and the
// zero-width breaks after a list's commas (a word, a figure with its sign,
// point and percent, a list item with its comma, a name or caption with the
// figures beside it, a name with its class), where it has no more than ten
// ideographs; a longer one may wrap between its ideographs.
QStringList wholeTokens(const QString &text)
{
    QStringList out;
    for (const QString &token : QString(text)
                                    .replace(QChar(0x200B), u' ')
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (nameLength(token) <= 10) {
            out << token;
            continue;
        }
        QString piece;
        for (const QChar c : token) {
            if (!piece.isEmpty() && (ideograph(c) != ideograph(piece.back()) || piece.size() == 10)) {
                out << piece;
                piece.clear();
            }
            piece += c;
        }
        out << piece;
    }
    return out;
}

// The words as a reader of the rendered page finds them: a reader splits
// "37班" into "37" and "班" where the figures come from another face, so
// words are compared split where the script changes.
QStringList readWords(const QString &text)
{
    QStringList out;
    for (const QString &token : wholeTokens(text)) {
        QString piece;
        for (const QChar c : token) {
            if (!piece.isEmpty() && ideograph(c) != ideograph(piece.back())) {
                out << piece;
                piece.clear();
            }
            piece += c;
        }
        out << piece;
    }
    return out;
}

// The width LibreOffice sets a text in on a machine without the named face
// (宋体): ideographs an em each in a CJK face, letters, figures and signs in
// the face fontconfig gives for the name (DejaVu Sans or Serif here), and a
// fifth of an em between an ideograph and a letter or figure beside it.
// Or the canvas's face, whichever is wider.
double setWidth(const CanvasFont &font, const QString &text)
{
    const auto metrics = [&](const char *family) {
        QFont f(QString::fromLatin1(family));
        f.setPixelSize(int(std::lround(font.Size * 20)));
        f.setBold(font.Bold);
        return QFontMetricsF(f);
    };
    static const QString serif = QFontInfo(QFont(QStringLiteral("serif"))).family();
    static const QString sans = QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
    const QFontMetricsF cjk = metrics("Noto Sans CJK SC"),
                        latin[] = {metrics(qPrintable(sans)), metrics(qPrintable(serif))};
    const double em = font.Size * 20;
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        width += ideograph(c) ? cjk.horizontalAdvance(c)
                              : std::max(latin[0].horizontalAdvance(c), latin[1].horizontalAdvance(c));
        if (i > 0 && ideograph(c) != ideograph(text[i - 1]) && (ideograph(c) ? text[i - 1] : c).isLetterOrNumber())
            width += 0.2 * em;
    }
    return std::max(paintedTextWidth(font, text), width);
}

struct CellText {
    QString text; // lines apart by '\n'
    CanvasFont font;
};

// The document's tables as written: the page's text width, and for each
// cell its width (twips, the grid columns it spans) and its text and font.
struct DocumentTables {
    double textWidth = 0;
    std::vector<double> tableWidths;
    std::vector<std::pair<double, CellText>> cells;
};

DocumentTables readTables(const QString &xml)
{
    DocumentTables out;
    QXmlStreamReader r(xml);
    std::vector<double> grid;
    double pageWidth = 0, left = 0, right = 0;
    size_t column = 0;
    int span = 1;
    bool inCell = false, inRun = false;
    CellText cell;
    CanvasFont run;
    const auto attr = [&](const char *name) { return r.attributes().value(QLatin1String(name)).toDouble(); };
    while (!r.atEnd()) {
        r.readNext();
        const QStringView name = r.qualifiedName();
        if (r.isStartElement()) {
            if (name == u"w:tbl") {
                grid.clear();
            } else if (name == u"w:gridCol") {
                grid.push_back(attr("w:w"));
            } else if (name == u"w:tr") {
                column = 0;
            } else if (name == u"w:tc") {
                inCell = true;
                span = 1;
                cell = {};
            } else if (name == u"w:gridSpan") {
                span = int(attr("w:val"));
            } else if (name == u"w:r") {
                inRun = true;
                run = CanvasFont{QStringLiteral("宋体"), 10.5};
            } else if (inRun && name == u"w:rFonts") {
                run.Name = r.attributes().value(QLatin1String("w:eastAsia")).toString();
            } else if (inRun && name == u"w:sz") {
                run.Size = attr("w:val") / 2;
            } else if (inRun && name == u"w:b") {
                run.Bold = true;
            } else if (inCell && name == u"w:t") {
                cell.font = run;
                cell.text += r.readElementText();
            } else if (inCell && name == u"w:br") {
                cell.text += u'\n';
            } else if (name == u"w:pgSz") {
                pageWidth = attr("w:w");
            } else if (name == u"w:pgMar") {
                left = attr("w:left");
                right = attr("w:right");
            }
        } else if (r.isEndElement()) {
            if (name == u"w:r") {
                inRun = false;
            } else if (name == u"w:tc") {
                double width = 0;
                for (int k = 0; k < span && column + size_t(k) < grid.size(); ++k)
                    width += grid[column + size_t(k)];
                column += size_t(span);
                inCell = false;
                if (!cell.text.isEmpty())
                    out.cells.push_back({width, cell});
            } else if (name == u"w:tbl") {
                double width = 0;
                for (const double w : grid)
                    width += w;
                out.tableWidths.push_back(width);
            }
        }
    }
    out.textWidth = pageWidth - left - right;
    return out;
}

struct DocumentsFixture : OutputsSchoolFixture {
    int classes = 8;
    QString schoolTemplate() const override { return longNamesSchoolTemplate(classes); }

    // The document written as its dialog writes it; empty, with a failure,
    // when the report cannot write it.
    QString write(const outputs::CanvasOutput &output, const Paper &paper, const QString &name)
    {
        RptSettings s = printedSettings(output.kind, paper.width, paper.height, paper.landscape, paper.code, classes);
        if (output.prepare)
            output.prepare(s);
        const QString file = folder.file(name + QStringLiteral(".docx"));
        try {
            output.document(file, s, {});
        } catch (const AppError &e) {
            ADD_FAILURE() << output.name << " on " << paper.name << ": not written: " << e.message().toStdString();
            return {};
        }
        return file;
    }
};

struct ReportDocuments : DocumentsFixture,
                         ::testing::WithParamInterface<std::tuple<outputs::CanvasOutput, Paper, int>> {
    void SetUp() override
    {
        classes = std::get<2>(GetParam());
        DocumentsFixture::SetUp();
    }
};

TEST_P(ReportDocuments, EveryCellHoldsItsLongestWordAndEveryTableItsPage)
{
    const auto &[output, paper, classes] = GetParam();
    const QString file = write(output, paper, QStringLiteral("report"));
    if (file.isEmpty())
        return;
    const DocumentTables doc = readTables(documentXmlOf(file));
    ASSERT_FALSE(doc.tableWidths.empty());
    ASSERT_GT(doc.textWidth, 0);
    for (const double w : doc.tableWidths)
        EXPECT_LE(w, doc.textWidth + 2) << "a table wider than the page";
    std::string narrow;
    for (const auto &[width, cell] : doc.cells)
        for (const QString &word : wholeTokens(cell.text))
            if (const double need = setWidth(cell.font, word); need > width - kCellMargins + 0.5)
                narrow += "\"" + word.toStdString() + "\" (" + std::to_string(int(need)) + " twips at "
                          + std::to_string(cell.font.Size) + " pt) in a cell of " + std::to_string(int(width)) + "\n";
    EXPECT_EQ(narrow, "");
}

INSTANTIATE_TEST_SUITE_P(EveryDocumentPaperAndGrade, ReportDocuments,
                         ::testing::Combine(::testing::ValuesIn(documentOutputs()), ::testing::ValuesIn(kPapers),
                                            ::testing::ValuesIn(kLongNamesClassCounts)),
                         [](const ::testing::TestParamInfo<ReportDocuments::ParamType> &info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name + "_"
                                    + std::to_string(std::get<2>(info.param)) + "Classes";
                         });

// The words of a PDF as pdftotext reads them, split as readWords splits a
// cell's text, and after a list's commas, which a reader joins to the
// items on their line.
std::map<QString, int> pdfWords(const QString &pdf)
{
    QProcess bbox;
    bbox.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    waitToEnd(bbox);
    const QString html = QString::fromUtf8(bbox.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    std::map<QString, int> out;
    for (const auto &m : word.globalMatch(html)) {
        QString text = m.captured(1);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        text.replace(QLatin1Char(','), QStringLiteral(",\u200B"));
        for (const QString &w : readWords(text))
            ++out[w];
    }
    return out;
}

// What a table's cells hold that must read whole: figures, list items and
// names or captions of two ideographs or more.
std::map<QString, int> cellWords(const DocumentTables &doc)
{
    static const QRegularExpression figure(QStringLiteral("^[-+↑↓]?(\\d+(\\.\\d+)?|\\.\\d+)%?,?$"));
    std::map<QString, int> out;
    for (const auto &[width, cell] : doc.cells)
        for (const QString &w : readWords(cell.text))
            if (figure.match(w).hasMatch() || (ideograph(w.at(0)) && w.size() >= 2))
                ++out[w];
    return out;
}

struct DocumentsInOffice : DocumentsFixture, ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        classes = GetParam();
        DocumentsFixture::SetUp();
    }
};

TEST_P(DocumentsInOffice, EveryFigureAndNameWholeOnOneLine)
{
    if (officeProgram().isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    QStringList files, names;
    for (const outputs::CanvasOutput &output : documentOutputs())
        for (const Paper &paper : kPapers) {
            const QString name = QString::fromUtf8(output.name) + u'_' + QString::fromUtf8(paper.name);
            const QString file = write(output, paper, name);
            if (!file.isEmpty()) {
                files << file;
                names << name;
            }
        }
    const QStringList pdfs = convertWithOffice(files, QStringLiteral("pdf"), folder.path());
    ASSERT_EQ(pdfs.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::map<QString, int> expected = cellWords(readTables(documentXmlOf(files[i])));
        ASSERT_FALSE(expected.empty()) << names[i].toStdString();
        const std::map<QString, int> read = pdfWords(pdfs[i]);
        std::string broken;
        for (const auto &[word, count] : expected) {
            const auto at = read.find(word);
            const int found = at == read.end() ? 0 : at->second;
            if (found < count)
                broken += "\"" + word.toStdString() + "\" whole " + std::to_string(found) + " of "
                          + std::to_string(count) + " times\n";
        }
        EXPECT_EQ(broken, "") << names[i].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDocumentAndPaper, DocumentsInOffice, ::testing::ValuesIn(kLongNamesClassCounts),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::to_string(info.param) + "Classes";
                         });

} // namespace
