// A new workbook through libxlsxwriter.

#include "WorkbookWriter.h"
#include "Sheet.h"
#include "platform/package/PackageXml.h"

#include <QFile>
#include <map>
#include <xlsxwriter.h>

namespace {

// libxlsxwriter takes 0 for "no colour"; black has a code of its own.
lxw_color_t lxwColor(quint32 rgb)
{
    // Bits above the 24 colour bits go first, so a black that carries alpha still counts as black:
    // 0xFF000000 masks to 0 and becomes LXW_COLOR_BLACK, while 0xFFFF0000 becomes 0xFF0000.
    rgb &= 0xffffff;
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

// CellBorder::Style follows the file format's list, as libxlsxwriter does.
uint8_t lxwBorder(CellBorder::Style style)
{
    // The number goes through unchanged, so the enumerators must keep their values; renumbering
    // them would change the borders in the file.
    return uint8_t(style);
}

// Builds one workbook in the library's memory and saves it at the end. The constructor creates it;
// write() turns the styles into formats, fills the sheets and closes it. An object serves for one
// write(), because closing gives up the library's workbook.
class NewBook {
public:
    NewBook(const WorkbookWriter &book, const QString &file, const QString &target) : m_book(book), m_target(target)
    {
        m_workbook = workbook_new(QFile::encodeName(file).constData());
        // Throwing here skips the destructor, but there is no workbook to free yet.
        if (!m_workbook)
            fail(QStringLiteral("内存不足"));
    }
    ~NewBook()
    {
        // Still set when write() threw before closing; the memory is then released without a file
        // being saved.
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }

    void write()
    {
        // Must come before the sheets: cells and merges look their formats up in m_formats by
        // style number.
        makeFormats();
        for (const WorkbookWriter::SheetModel &sheet : m_book.sheets())
            writeSheet(sheet);
        // The library assembles and saves the file in this call, so a full disk shows up here and
        // not while the cells are being added.
        const lxw_error error = workbook_close(m_workbook);
        m_workbook = nullptr; // closed and freed, also on failure
        if (error != LXW_NO_ERROR)
            fail(QStringLiteral("保存失败（%1）").arg(QString::fromUtf8(lxw_strerror(error))));
    }

private:
    [[noreturn]] void fail(const QString &cause) const { throw WorkbookError::writing(m_target, cause); }

    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }

    void makeFormats()
    {
        const auto &styles = m_book.styles();
        // Slot i holds the format for style i. Slot 0 stays null, which the library takes as its
        // default format.
        m_formats.assign(styles.size(), nullptr);
        for (size_t i = 1; i < styles.size(); ++i) {
            const CellStyle &s = styles[i];
            // The workbook owns the format and frees it, so the pointers in m_formats are dead
            // after the close.
            lxw_format *f = workbook_add_format(m_workbook);
            if (!s.numberFormat.isEmpty())
                format_set_num_format(f, s.numberFormat.toUtf8().constData());
            if (!s.fontName.isEmpty())
                format_set_font_name(f, s.fontName.toUtf8().constData());
            if (s.fontSize > 0)
                format_set_font_size(f, s.fontSize);
            if (s.bold)
                format_set_bold(f);
            if (s.italic)
                format_set_italic(f);
            // The library's one setter tells horizontal from vertical by the constant, so the
            // vertical call below does not undo this one. General here and Bottom below are the
            // defaults and need no call.
            switch (s.hAlign) {
            case CellStyle::HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
            case CellStyle::HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
            case CellStyle::HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
            case CellStyle::HAlign::General: break;
            }
            switch (s.vAlign) {
            case CellStyle::VAlign::Center: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
            case CellStyle::VAlign::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
            case CellStyle::VAlign::Bottom: break;
            }
            if (s.wrap)
                format_set_text_wrap(f);
            if (s.underline)
                format_set_underline(f, LXW_UNDERLINE_SINGLE);
            if (s.strikeout)
                format_set_font_strikeout(f);
            // Asks whether a colour is given, not whether it is nonzero, so an explicit black is
            // still set.
            if (s.fontColor)
                format_set_font_color(f, lxwColor(*s.fontColor));
            if (s.fillColor) {
                // With a solid pattern and no foreground colour, the library fills the cell with
                // the background colour.
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, lxwColor(*s.fillColor));
            }
            // Serves the four edges, which differ in the setters passed in. An edge without a
            // style is skipped even if it has a colour.
            auto side = [f](const CellBorder &b, void (*setStyle)(lxw_format *, uint8_t),
                            void (*setColor)(lxw_format *, lxw_color_t)) {
                if (b.style == CellBorder::Style::None)
                    return;
                setStyle(f, lxwBorder(b.style));
                if (b.color)
                    setColor(f, lxwColor(*b.color));
            };
            side(s.top, format_set_top, format_set_top_color);
            side(s.bottom, format_set_bottom, format_set_bottom_color);
            side(s.left, format_set_left, format_set_left_color);
            side(s.right, format_set_right, format_set_right_color);
            m_formats[i] = f;
        }
    }

    void writeCell(lxw_worksheet *ws, int row, int col, const WorkbookWriter::CellData &cell)
    {
        lxw_format *format = m_formats[size_t(cell.style)];
        // The model counts from 1 and the library from 0: B3, row 3 and column 2, becomes 2 and 1.
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        switch (cell.kind) {
        case WorkbookWriter::CellData::Kind::Number:
            check(worksheet_write_number(ws, r, c, cell.number, format));
            break;
        case WorkbookWriter::CellData::Kind::Text: {
            // The library's limit applies to the escaped text: 32760 plain characters and one
            // control character make 32767 and pass, one plain character more fails. That case
            // gets a message naming the cell.
            const lxw_error error =
                worksheet_write_string(ws, r, c, ooxmlEscape(cell.text, false).toUtf8().constData(), format);
            // Escaped control characters take seven characters each.
            if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                fail(QStringLiteral("单元格 %1 的文字（含控制字符）超过32767个字符").arg(cellName(row, col)));
            check(error);
            break;
        }
        case WorkbookWriter::CellData::Kind::Boolean:
            // Booleans travel in the number field; anything but 0 is true.
            check(worksheet_write_boolean(ws, r, c, cell.number != 0, format));
            break;
        case WorkbookWriter::CellData::Kind::Empty:
            if (format)
                check(worksheet_write_blank(ws, r, c, format));
            break;
        }
    }

    void writeSheet(const WorkbookWriter::SheetModel &sheet)
    {
        // The library returns null when it refuses the name, for instance a duplicate.
        lxw_worksheet *ws = workbook_add_worksheet(m_workbook, sheet.name.toUtf8().constData());
        if (!ws)
            fail(QStringLiteral("无法添加工作表“%1”").arg(sheet.name));
        for (const auto &[col, width] : sheet.widths)
            check(worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr));
        for (const auto &[row, height] : sheet.heights)
            check(worksheet_set_row(ws, lxw_row_t(row - 1), height, nullptr));
        // A merge writes its range blank in the top-left cell's format; the
        // top-left value follows it, in its turn among the cells.
        std::map<std::pair<int, int>, const WorkbookWriter::Merge *> mergeAt;
        // Keyed by the top-left cell so that the cell loop finds a merge on reaching its corner.
        // Of two merges with the same corner, emplace keeps the first.
        for (const WorkbookWriter::Merge &m : sheet.merges)
            mergeAt.emplace(std::pair{m.firstRow, m.firstCol}, &m);
        static const WorkbookWriter::CellData none;
        auto merge = [&](const WorkbookWriter::Merge &m, const WorkbookWriter::CellData &top) {
            // B2:D4 is passed as 1, 1, 3, 3. The library refuses a range of a single cell, and
            // check() turns that into an exception.
            check(worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                        lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                                        m_formats[size_t(top.style)]));
            if (top.kind != WorkbookWriter::CellData::Kind::Empty)
                writeCell(ws, m.firstRow, m.firstCol, top);
        };
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            for (const WorkbookWriter::CellEntry &e : sheet.rows[r]) {
                const auto m = mergeAt.find({int(r + 1), e.col});
                if (m == mergeAt.end()) {
                    writeCell(ws, int(r + 1), e.col, e.data);
                } else {
                    merge(*m->second, e.data);
                    // Once written, a merge is taken out, so what is left after the loop are the
                    // merges whose corner had no cell.
                    mergeAt.erase(m);
                }
            }
        }
        // Merges over cells that were never written.
        for (const auto &[at, m] : mergeAt)
            merge(*m, none);
        setUpPage(ws, sheet.page);
    }

    static void setUpPage(lxw_worksheet *ws, const SheetPageSetup &page)
    {
        if (page.paperSize > 0)
            worksheet_set_paper(ws, uint8_t(page.paperSize));
        if (page.orientation == SheetPageSetup::Orientation::Landscape)
            worksheet_set_landscape(ws);
        else if (page.orientation == SheetPageSetup::Orientation::Portrait)
            worksheet_set_portrait(ws);
        // One given margin is enough for the call: the library skips negative values and keeps its
        // default for those sides.
        if (page.leftMargin >= 0 || page.rightMargin >= 0 || page.topMargin >= 0 || page.bottomMargin >= 0)
            worksheet_set_margins(ws, page.leftMargin, page.rightMargin, page.topMargin, page.bottomMargin);
        // A count of 0 means as many pages as needed in that direction: 1 and 0 give one page in
        // width and any number in height.
        if (page.fitToPages)
            worksheet_fit_to_pages(ws, uint16_t(page.fitWidth), uint16_t(page.fitHeight));
    }

    const WorkbookWriter &m_book;
    QString m_target;
    lxw_workbook *m_workbook = nullptr;
    std::vector<lxw_format *> m_formats;
};

} // namespace

// Saves to file but names target in its errors, so the two paths may differ. The model is held by
// reference and must stay unchanged until this returns.
void writeNewWorkbook(const WorkbookWriter &book, const QString &file, const QString &target)
{
    NewBook(book, file, target).write();
}
