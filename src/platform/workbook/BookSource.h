#pragma once

// What WorkbookReader asks of a file format.

#include "SheetData.h"

#include <QStringList>
#include <memory>

class BookSource {
public:
    virtual ~BookSource() = default;
    virtual QStringList sheetNames() const = 0;
    // index into sheetNames(); throws WorkbookError
    virtual std::shared_ptr<const SheetData> loadSheet(int index) const = 0;
};

// Each throws WorkbookError for a file that it cannot read.
std::unique_ptr<BookSource> openXlsxBook(const QString &path, const QByteArray &bytes);
std::unique_ptr<BookSource> openXlsBook(const QString &path, const QByteArray &bytes);
