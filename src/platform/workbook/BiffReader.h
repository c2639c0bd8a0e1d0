#pragma once

// The records of an .xls workbook stream (BIFF8, and BIFF5/7 as older
// programs wrote it). The OLE2 container around it is opened elsewhere.

#include "BookSource.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class BiffBook : public BookSource {
public:
    // stream: the whole "Workbook" (or "Book") stream. Throws WorkbookError.
    BiffBook(const QString &path, const QByteArray &stream);

    QStringList sheetNames() const override;
    std::shared_ptr<const SheetData> loadSheet(int index) const override;

private:
    struct SheetEntry {
        QString name;
        quint32 offset = 0;
    };
    [[noreturn]] void damaged(const QString &detail) const;

    QString m_path;
    QByteArray m_stream;
    bool m_biff8 = true;
    int m_codepage = 1252;
    std::vector<SheetEntry> m_sheets;
    std::shared_ptr<QStringList> m_sst;
    std::vector<bool> m_dateXf; // by XF index: the format shows a date or time
    bool isDateXf(quint16 xf) const { return xf < m_dateXf.size() && m_dateXf[xf]; }
};
