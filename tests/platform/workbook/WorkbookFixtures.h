#pragma once

#include "TestSupport.h"

// Spreadsheet files made by the tests themselves: raw .xlsx packages with
// exactly the XML a case needs, and .xls files from a small BIFF8/BIFF5
// record writer inside an OLE2 container written with libgsf.

#include <QByteArray>
#include <QString>
#include <map>
#include <utility>
#include <vector>

// Entry name (UTF-8) and content.
using ZipEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// A zip file holding the parts in the order given.
void writeZip(const QString &path, const ZipEntries &parts);
// Every part of a zip file, uncompressed.
std::map<QString, QByteArray> unzipAll(const QString &path);

// The parts of a small .xlsx: sheets given as (name, sheetData inner XML),
// shared strings as <si> elements (none: no sharedStrings part).
ZipEntries xlsxEntries(const std::vector<std::pair<QString, QByteArray>> &sheets, const QByteArray &sharedStrings = {});

// A package as other producers write it: prefixed elements ("x:sheet"),
// cells and rows without references, sheets listed in another order than
// their parts, absolute and "../" targets, a chart sheet. Sheets "第二"
// (empty) and "第一" (A1 甲, B1 2, B3 4).
ZipEntries variedPackageEntries();

// One string of a shared string table with the extras that Excel may add.
struct SstString {
    SstString(const QString &text, int runs = 0, const QByteArray &phonetic = {})
        : text(text), runs(runs), phonetic(phonetic) {}
    QString text;
    int runs = 0;         // formatting runs (4 bytes each), skipped on reading
    QByteArray phonetic;  // phonetic block, skipped on reading
};

// Builds a workbook stream record by record.
class BiffWriter {
public:
    explicit BiffWriter(bool biff8 = true) : m_biff8(biff8) {}

    // Globals. kind: 0 worksheet, 2 chart; hidden: visibility 1.
    void addSheet(const QString &name, int kind = 0, bool hidden = false);
    void setCodepage(int codepage) { m_codepage = codepage; }
    // The SST, split into CONTINUE records of at most maxRecord bytes.
    void setSst(const std::vector<SstString> &strings, int maxRecord = 8224);
    void setEncrypted() { m_encrypted = true; }
    // One more cell format (XF) with number format ifmt, and the FORMAT
    // record of that index when code is given; returns the format's index.
    quint16 addCellFormat(quint16 ifmt, const QString &code = {});

    // Records of the sheet with this index (in addSheet order).
    void labelSst(int sheet, int row, int col, quint32 index);
    void label(int sheet, int row, int col, const QString &text); // BIFF8 unicode or BIFF5 GBK bytes
    void number(int sheet, int row, int col, double value, quint16 xf = 0x0F);
    void rk(int sheet, int row, int col, quint32 rk);
    void mulrk(int sheet, int row, int firstCol, const std::vector<quint32> &rks);
    void boolErr(int sheet, int row, int col, quint8 value, bool isError);
    void blank(int sheet, int row, int col);
    // A formula cell with the cached result given as its 8 raw bytes.
    void formula(int sheet, int row, int col, const QByteArray &result8);
    // The STRING record after a text formula, split after maxRecord bytes.
    void string(int sheet, const QString &text, int maxRecord = 8224);
    void raw(int sheet, quint16 type, const QByteArray &payload);

    QByteArray stream() const;

    static QByteArray numberBytes(double v);
    static QByteArray specialResult(quint8 kind, quint8 value); // 0 text, 1 bool, 2 error, 3 empty

private:
    bool m_biff8;
    int m_codepage = 1200;
    bool m_encrypted = false;
    struct SheetRecs {
        QString name;
        int kind = 0;
        bool hidden = false;
        QByteArray records;
    };
    std::vector<SheetRecs> m_sheets;
    QByteArray m_sst; // SST and its CONTINUE records, complete
    QByteArray m_formats, m_extraXfs;
    quint16 m_xfCount = 16;
};

QByteArray biffRecord(quint16 type, const QByteArray &payload);

// An OLE2 file holding the given streams.
void writeOle2(const QString &path, const std::vector<std::pair<QString, QByteArray>> &streams);
