#pragma once

#include "Cell.h"
#include "Sheet.h"
#include "WorkbookError.h"

#include <QString>
#include <QStringList>
#include <memory>

class BookSource;

// Reads a spreadsheet file: .xlsx (also .xlsm) and .xls (BIFF8, and the
// BIFF5 files of older programs). The format is recognised from the
// content, not the name, since exported ".xls" files are often .xlsx.
//
//   WorkbookReader book = WorkbookReader::open(path);
//   for (const QString &name : book.sheetNames()) ...
//   Sheet sheet = book.sheet(name);
//   for (int row = 2; row <= sheet.rowCount(); ++row)
//       QString name = sheet.cell(row, 5).text();
//
// Every failure (missing, empty, damaged, truncated, encrypted or
// non-spreadsheet file) throws WorkbookError naming the file and the cause.
class WorkbookReader {
public:
    enum class Format { Xlsx, Xls };

    static WorkbookReader open(const QString &path);

    WorkbookReader(WorkbookReader &&) noexcept;
    WorkbookReader &operator=(WorkbookReader &&) noexcept;
    ~WorkbookReader();

    const QString &path() const { return m_path; }
    Format format() const { return m_format; }
    // The worksheets in the workbook's order (chart sheets are left out;
    // hidden sheets are included).
    const QStringList &sheetNames() const { return m_names; }
    // Sheet names compare without regard to case, as in the spreadsheet.
    bool hasSheet(const QString &name) const { return indexOf(name) >= 0; }
    // Each call reads the sheet anew from the file's content held in
    // memory; keep the Sheet rather than asking twice.
    Sheet sheet(const QString &name) const;
    Sheet sheet(int index) const; // 0-based, in sheetNames() order

private:
    WorkbookReader() = default;
    int indexOf(const QString &name) const;

    QString m_path;
    Format m_format = Format::Xlsx;
    QStringList m_names;
    std::unique_ptr<BookSource> m_source;
};
