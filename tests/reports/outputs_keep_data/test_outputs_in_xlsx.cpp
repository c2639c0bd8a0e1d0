// The workbook of every canvas report, opened by an office program: every
// text the sheet was made from stands in a cell (texts that start at one
// place share its cell), every merge written is one the office program
// reads, and no value lies hidden under a merge.
#include "OfficeConversion.h"
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/canvas/PageExporter.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/package/PackageReader.h"
#include "platform/package/PackageXml.h"
#include "reports/framework/ReportKinds.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <gtest/gtest.h>

namespace {

using Merge = std::tuple<int, int, int, int>; // first row, first column, last row, last column

// A sheet as the office program reads it: each cell's shown text by row and
// column (from 1), the merges, and the texts it keeps under a merge.
struct ReadSheet {
    std::map<std::pair<int, int>, QString> texts;
    std::set<Merge> merges;
    QStringList hidden;
};

QString withoutSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// The shown text of a cell: its paragraphs, one a line.
QString cellText(QXmlStreamReader &xml)
{
    QString text;
    int paragraphs = 0;
    for (int depth = 1; depth > 0 && !xml.atEnd();) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (xml.name() == QLatin1String("p") && paragraphs++ > 0)
                text += u'\n';
            else if (xml.name() == QLatin1String("s"))
                text += QString(std::max(1, xml.attributes().value(QLatin1String("text:c")).toInt()), u' ');
            else if (xml.name() == QLatin1String("line-break"))
                text += u'\n';
            else if (xml.name() == QLatin1String("tab"))
                text += u'\t';
            break;
        case QXmlStreamReader::EndElement: --depth; break;
        case QXmlStreamReader::Characters: text += xml.text(); break;
        default: break;
        }
    }
    return text;
}

int repeated(const QXmlStreamReader &xml, const char *attribute)
{
    return std::max(1, xml.attributes().value(QLatin1String(attribute)).toInt());
}

// The first table of a flat spreadsheet document.
ReadSheet readFlatSheet(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&f);
    ReadSheet sheet;
    int row = 0;
    bool inTable = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table") && inTable)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("table")) {
            inTable = true;
        } else if (inTable && xml.name() == QLatin1String("table-row")) {
            // A row's cells, then as many copies as the row stands for.
            const int rows = repeated(xml, "table:number-rows-repeated");
            std::vector<std::tuple<int, QString, int, int, bool>> cells; // column, text, rows, columns, covered
            int col = 0;
            while (!xml.atEnd()) {
                const auto t = xml.readNext();
                if (t == QXmlStreamReader::EndElement && xml.name() == QLatin1String("table-row"))
                    break;
                if (t != QXmlStreamReader::StartElement)
                    continue;
                const bool covered = xml.name() == QLatin1String("covered-table-cell");
                if (!covered && xml.name() != QLatin1String("table-cell"))
                    continue;
                const int copies = repeated(xml, "table:number-columns-repeated");
                const int spanRows = repeated(xml, "table:number-rows-spanned");
                const int spanCols = repeated(xml, "table:number-columns-spanned");
                const QString text = cellText(xml);
                for (int i = 0; i < copies; ++i) {
                    ++col;
                    if (!text.isEmpty() || spanRows > 1 || spanCols > 1)
                        cells.emplace_back(col, text, spanRows, spanCols, covered);
                }
            }
            for (int r = 0; r < rows; ++r) {
                ++row;
                for (const auto &[c, text, spanRows, spanCols, covered] : cells) {
                    if (covered) {
                        sheet.hidden << text;
                        continue;
                    }
                    if (!text.isEmpty())
                        sheet.texts[{row, c}] = text;
                    if (spanRows > 1 || spanCols > 1)
                        sheet.merges.insert({row, c, row + spanRows - 1, c + spanCols - 1});
                }
            }
        }
    }
    return sheet;
}

// "B12" as row 12, column 2.
std::pair<int, int> cellOf(const QString &ref)
{
    int col = 0, i = 0;
    while (i < ref.size() && ref[i].isLetter())
        col = col * 26 + (ref[i++].unicode() - 'A' + 1);
    return {ref.mid(i).toInt(), col};
}

// The merges a workbook's first sheet holds as written.
std::set<Merge> writtenMerges(const QString &xlsx)
{
    QFile f(xlsx);
    f.open(QIODevice::ReadOnly);
    const PackageReader package(xlsx, f.readAll());
    pugi::xml_document doc;
    readXml(package, QStringLiteral("xl/worksheets/sheet1.xml"), doc);
    std::set<Merge> merges;
    for (pugi::xml_node m : doc.document_element().child("mergeCells").children("mergeCell")) {
        const QStringList ends = QString::fromUtf8(m.attribute("ref").value()).split(u':');
        const auto [r1, c1] = cellOf(ends.value(0));
        const auto [r2, c2] = cellOf(ends.value(1));
        merges.insert({r1, c1, r2, c2});
    }
    return merges;
}

// The texts a sheet is made from: the page header of the first page, every
// page's detail, the footer of the last page; blanks hold no value.
std::multiset<QString> sheetTexts(const CanvasPages &pages)
{
    std::multiset<QString> texts;
    for (int p = 0; p < pages.count(); ++p) {
        for (const PageItem &item : pages.pages[size_t(p)].items) {
            if (item.kind != PageItemKind::Text)
                continue;
            if ((item.band == CanvasBand::PageHeader && p > 0)
                || (item.band != CanvasBand::PageHeader && item.band != CanvasBand::Detail && p + 1 < pages.count()))
                continue;
            const QString text = withoutSpaces(item.text);
            if (!text.isEmpty())
                texts.insert(text);
        }
    }
    return texts;
}

std::string firstOf(const std::multiset<QString> &texts, size_t n = 12)
{
    std::string out;
    for (const QString &t : texts) {
        if (n-- == 0)
            return out + " …";
        out += " \"" + t.toStdString() + "\"";
    }
    return out;
}

// Whether text is some of the texts one after the other, each taken once;
// those taken leave texts.
bool joinedFrom(const QString &text, std::multiset<QString> &texts)
{
    if (text.isEmpty())
        return true;
    for (auto it = texts.begin(); it != texts.end(); it = texts.upper_bound(*it)) {
        if (!text.startsWith(*it))
            continue;
        const QString piece = *it;
        texts.erase(it);
        if (joinedFrom(text.mid(piece.size()), texts))
            return true;
        texts.insert(piece);
        it = texts.find(piece);
    }
    return false;
}

struct XlsxFixture : OutputsSchoolFixture {};

// Every report kind of the program has an output in the table of outputs,
// and each output's workbook reads back in an office program with each text
// of its pages in a cell (numbers shown as they printed), the merges as
// written, and nothing under a merge.
TEST_F(XlsxFixture, EveryReportReadsBackWithItsValuesAndMerges)
{
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const std::vector<outputs::CanvasOutput> &all = outputs::canvasOutputs();
    for (int kind = 1; !reportKindCaption(kind).isEmpty(); ++kind) {
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [kind](const auto &o) { return o.kind == kind; }))
            << "no output of kind " << kind << " " << reportKindCaption(kind).toStdString();
    }

    struct Written {
        std::string name;
        std::multiset<QString> texts;
    };
    std::vector<Written> written;
    QStringList files;
    for (const outputs::CanvasOutput &output : all) {
        SCOPED_TRACE(output.name);
        ReportCanvas canvas;
        outputs::layOutOutput(canvas, output, printedSettings(output.kind, 21.0f, 29.7f, false, 9, 3));
        const CanvasPages pages = canvas.run();
        const QString file = folder.file(QString::fromUtf8(output.name) + u(".xlsx"));
        try {
            exportPages(pages, CanvasFormat::Xlsx, file);
        } catch (const AppError &e) {
            ADD_FAILURE() << "not written: " << e.what();
            continue;
        }
        files << file;
        written.push_back({output.name, sheetTexts(pages)});
    }
    QString log;
    const QStringList flat = convertWithOffice(files, QStringLiteral("fods"), folder.path(), &log);
    ASSERT_EQ(flat.size(), files.size()) << log.toStdString();

    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name);
        const ReadSheet sheet = readFlatSheet(flat[qsizetype(i)]);
        std::multiset<QString> read;
        for (const auto &[at, text] : sheet.texts)
            read.insert(withoutSpaces(text));
        std::multiset<QString> missing, unmatched, extra;
        std::set_difference(written[i].texts.begin(), written[i].texts.end(), read.begin(), read.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(read.begin(), read.end(), written[i].texts.begin(), written[i].texts.end(),
                            std::inserter(unmatched, unmatched.end()));
        // Texts that start at one place of the sheet share its cell.
        for (const QString &t : unmatched)
            if (!joinedFrom(t, missing))
                extra.insert(t);
        EXPECT_TRUE(missing.empty()) << missing.size() << " texts of the pages not in a cell:" << firstOf(missing);
        EXPECT_TRUE(extra.empty()) << extra.size() << " cells the pages do not hold:" << firstOf(extra);

        EXPECT_EQ(sheet.merges, writtenMerges(files[qsizetype(i)]));
        for (const Merge &m : sheet.merges) {
            EXPECT_TRUE(sheet.texts.count({std::get<0>(m), std::get<1>(m)}))
                << "a merge without a text at row " << std::get<0>(m) << ", column " << std::get<1>(m);
        }
        EXPECT_TRUE(sheet.hidden.isEmpty()) << "under a merge: " << sheet.hidden.join(u'|').toStdString();
    }
}

} // namespace
