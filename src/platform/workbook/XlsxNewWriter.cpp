// A new workbook through libxlsxwriter.

#include "WorkbookWriter.h"
#include "Sheet.h"
#include "ZipPackage.h"

#include <QFile>
#include <xlsxwriter.h>

namespace {

class NewBook {
public:
    NewBook(const WorkbookWriter &book, const QString &file, const QString &target) : m_book(book), m_target(target)
    {
        m_workbook = workbook_new(QFile::encodeName(file).constData());
        if (!m_workbook)
            fail(QStringLiteral("内存不足"));
    }
    ~NewBook()
    {
        if (m_workbook)
            lxw_workbook_free(m_workbook);
    }

    void write()
    {
        makeFormats();
        for (const WorkbookWriter::SheetModel &sheet : m_book.sheets())
            writeSheet(sheet);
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
        m_formats.assign(styles.size(), nullptr);
        for (size_t i = 1; i < styles.size(); ++i) {
            const CellStyle &s = styles[i];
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
            if (s.border)
                format_set_border(f, LXW_BORDER_THIN);
            m_formats[i] = f;
        }
    }

    void writeCell(lxw_worksheet *ws, int row, int col, const WorkbookWriter::CellData &cell)
    {
        lxw_format *format = m_formats[size_t(cell.style)];
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(col - 1);
        switch (cell.kind) {
        case WorkbookWriter::CellData::Kind::Number:
            check(worksheet_write_number(ws, r, c, cell.number, format));
            break;
        case WorkbookWriter::CellData::Kind::Text: {
            const lxw_error error =
                worksheet_write_string(ws, r, c, ooxmlEscape(cell.text, false).toUtf8().constData(), format);
            // Escaped control characters take seven characters each.
            if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
                fail(QStringLiteral("单元格 %1 的文字（含控制字符）超过32767个字符").arg(cellName(row, col)));
            check(error);
            break;
        }
        case WorkbookWriter::CellData::Kind::Boolean:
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
        lxw_worksheet *ws = workbook_add_worksheet(m_workbook, sheet.name.toUtf8().constData());
        if (!ws)
            fail(QStringLiteral("无法添加工作表“%1”").arg(sheet.name));
        for (const auto &[col, width] : sheet.widths)
            check(worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr));
        for (size_t r = 0; r < sheet.rows.size(); ++r) {
            const auto &cells = sheet.rows[r];
            for (size_t c = 0; c < cells.size(); ++c)
                writeCell(ws, int(r + 1), int(c + 1), cells[c]);
        }
        // The merge writes its range blank in the top-left cell's format;
        // the top-left value is written again afterwards.
        static const WorkbookWriter::CellData none;
        for (const WorkbookWriter::Merge &m : sheet.merges) {
            const WorkbookWriter::CellData &top =
                size_t(m.firstRow) <= sheet.rows.size() && size_t(m.firstCol) <= sheet.rows[size_t(m.firstRow - 1)].size()
                    ? sheet.rows[size_t(m.firstRow - 1)][size_t(m.firstCol - 1)]
                    : none;
            check(worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                        lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                                        m_formats[size_t(top.style)]));
            if (top.kind != WorkbookWriter::CellData::Kind::Empty)
                writeCell(ws, m.firstRow, m.firstCol, top);
        }
    }

    const WorkbookWriter &m_book;
    QString m_target;
    lxw_workbook *m_workbook = nullptr;
    std::vector<lxw_format *> m_formats;
};

} // namespace

void writeNewWorkbook(const WorkbookWriter &book, const QString &file, const QString &target)
{
    NewBook(book, file, target).write();
}
