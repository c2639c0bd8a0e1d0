// The workbook of every canvas report, opened by an office program: every
// sheet holds, cell by cell, the values the canvas's pages make (place, type
// and value), merged as those cells span; every text the sheet was made
// from stands in a cell (texts that start at one place share its cell), and
// no value lies hidden under a merge.
#include "FlatSheets.h"
#include "OfficeConversion.h"
#include "OutputsCanvas.h"
#include "OutputsSchoolFixture.h"
#include "QtApp.h"
#include "TestSupport.h"

#include "platform/canvas/PageExporter.h"
#include "platform/canvas/SheetCells.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportKinds.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <set>
#include <gtest/gtest.h>

namespace {

using namespace flatsheets;

QString withoutSpaces(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

// The texts a sheet is made from: the page header of the first page, every
// page's detail, the footer of the last page; blanks hold no value.
// The texts the sheet of the pages holds: the first page's header, every
// page's detail, the last page's footer. A continued page's texts that stand
// just where they stood on the page before (its repeated heading) go in
// `repeats`: the sheet, one table, may hold them once.
std::multiset<QString> sheetTexts(const CanvasPages &pages, std::multiset<QString> &repeats)
{
    std::multiset<QString> texts;
    for (int p = 0; p < pages.count(); ++p) {
        const CanvasPage &page = pages.pages[size_t(p)];
        for (const PageItem &item : page.items) {
            if (item.kind != PageItemKind::Text)
                continue;
            if ((item.band == CanvasBand::PageHeader && p > 0)
                || (item.band != CanvasBand::PageHeader && item.band != CanvasBand::Detail && p + 1 < pages.count()))
                continue;
            const QString text = withoutSpaces(item.text);
            if (text.isEmpty())
                continue;
            texts.insert(text);
            if (p == 0 || item.band != CanvasBand::Detail)
                continue;
            const CanvasPage &before = pages.pages[size_t(p - 1)];
            const QRectF there = item.rect.translated(0, before.detailTop - page.detailTop);
            if (std::any_of(before.items.begin(), before.items.end(), [&](const PageItem &b) {
                    return b.kind == PageItemKind::Text && b.text == item.text && std::abs(b.rect.left() - there.left()) < 1
                           && std::abs(b.rect.top() - there.top()) < 1;
                }))
                repeats.insert(text);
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

// What a cell of the canvas's sheet should read back as, and what it did,
// in one line: "row,col type value".
std::string described(int row, int col, const QString &type, const QString &value)
{
    return (QStringLiteral("%1,%2 %3 ").arg(row).arg(col).arg(type) + value).toStdString();
}

// Every report kind of the program has an output in the table of outputs,
// and each output's workbook reads back in an office program as one sheet
// holding the canvas's cells, each at its place with its type and value and
// merged over the cells it spans, and no other value; each text of its
// pages in a cell (numbers shown as they printed); nothing under a merge.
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
        std::multiset<QString> texts, repeats;
        std::vector<SheetCellOfPages> cells;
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
        std::multiset<QString> repeats;
        const std::multiset<QString> texts = sheetTexts(pages, repeats);
        written.push_back({output.name, texts, repeats, sheetCellsOf(pages)});
    }
    QString log;
    const QStringList flat = convertWithOffice(files, QStringLiteral("fods"), folder.path(), &log);
    ASSERT_EQ(flat.size(), files.size()) << log.toStdString();

    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(written[i].name);
        const std::vector<ReadSheet> sheets = readFlatSheets(flat[qsizetype(i)]);
        ASSERT_EQ(sheets.size(), 1u) << "sheets in the workbook";
        const ReadSheet &sheet = sheets.front();

        // Cell by cell: the canvas's cells, and nothing else holds a value.
        std::set<Merge> spans;
        std::set<std::pair<int, int>> places;
        int wrong = 0;
        for (const SheetCellOfPages &cell : written[i].cells) {
            places.insert({cell.row, cell.col});
            if (cell.lastRow > cell.row || cell.lastCol > cell.col)
                spans.insert({cell.row, cell.col, cell.lastRow, cell.lastCol});
            const QString type = cell.isNumber ? QStringLiteral("float") : QStringLiteral("string");
            QString value = cell.isNumber ? QString::number(cell.number, 'g', 17) : cell.text;
            value.remove(u'\r');
            const auto read = sheet.cells.find({cell.row, cell.col});
            const QString readType = read == sheet.cells.end() ? QStringLiteral("empty") : read->second.type;
            QString readValue = read == sheet.cells.end() ? QString() : read->second.value;
            bool same = readType == type;
            if (same && cell.isNumber)
                same = readValue.toDouble() == cell.number;
            else if (same)
                same = readValue == value;
            if (same)
                continue;
            if (cell.isNumber)
                readValue = read == sheet.cells.end() ? QString() : QString::number(readValue.toDouble(), 'g', 17);
            if (++wrong <= 8) {
                ADD_FAILURE() << "cell " << described(cell.row, cell.col, type, value) << " read back as "
                              << described(cell.row, cell.col, readType, readValue);
            }
        }
        EXPECT_EQ(wrong, 0) << "cells not read back as the canvas made them";
        for (const auto &[at, cell] : sheet.cells) {
            EXPECT_TRUE(places.count(at))
                << "a value the canvas's cells do not hold: " << described(at.first, at.second, cell.type, cell.value);
        }
        EXPECT_EQ(sheet.merges, spans);

        std::multiset<QString> read;
        for (const auto &[at, cell] : sheet.cells)
            read.insert(withoutSpaces(cell.shown));
        std::multiset<QString> missing, unmatched, extra;
        std::set_difference(written[i].texts.begin(), written[i].texts.end(), read.begin(), read.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(read.begin(), read.end(), written[i].texts.begin(), written[i].texts.end(),
                            std::inserter(unmatched, unmatched.end()));
        // A continued page's repeated heading stands once in the one table.
        for (const QString &t : written[i].repeats)
            if (const auto at = missing.find(t); at != missing.end())
                missing.erase(at);
        // Texts that start at one place of the sheet share its cell.
        for (const QString &t : unmatched)
            if (!joinedFrom(t, missing))
                extra.insert(t);
        EXPECT_TRUE(missing.empty()) << missing.size() << " texts of the pages not in a cell:" << firstOf(missing);
        EXPECT_TRUE(extra.empty()) << extra.size() << " cells the pages do not hold:" << firstOf(extra);

        for (const Merge &m : sheet.merges) {
            EXPECT_TRUE(sheet.cells.count({std::get<0>(m), std::get<1>(m)}))
                << "a merge without a text at row " << std::get<0>(m) << ", column " << std::get<1>(m);
        }
        EXPECT_TRUE(sheet.hidden.isEmpty()) << "under a merge: " << sheet.hidden.join(u'|').toStdString();
    }
}

} // namespace
