#pragma once

#include "CanvasPages.h"
#include "CanvasSection.h"
#include "PreviewTools.h"
#include "PrinterBins.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

class Recordset;

// Page settings, all lengths in twips. The page is PaperWidth x PaperHeight as
// handed over (already turned for landscape); PaperSize, Orientation and
// PaperBin only choose the printer's paper.
struct CanvasPageSettings {
    int PaperSize = 9;
    int PaperBin = 7;
    int Orientation = 1;
    double PaperWidth = 21.0 * TwipsPerCm;
    double PaperHeight = 29.7 * TwipsPerCm;
    double LeftMargin = TwipsPerInch;
    double RightMargin = TwipsPerInch;
    double TopMargin = TwipsPerInch;
    double BottomMargin = TwipsPerInch;
};

// Rows for the detail: a copy, so that no cursor stays open.
struct CanvasRows {
    QStringList columns;
    std::vector<QVariantList> rows;
    int columnIndex(const QString &name) const; // without regard to case; -1 when absent
};

// The report canvas: three sections with their controls, the page settings,
// an optional row source for the detail, and the preview's toolbar. run()
// lays it out into pages that every output draws.
class ReportCanvas {
public:
    ReportCanvas();
    ReportCanvas(const ReportCanvas &) = delete;
    ReportCanvas &operator=(const ReportCanvas &) = delete;

    // Back to the state as designed: no control, row or setting survives.
    void reset();

    QString Tag;
    QString Caption;
    CanvasPageSettings PageSettings;
    double PrintWidth = 0;
    PreviewToolbar Toolbar;

    // "PageHeader", "Detail", "PageFooter", without regard to case; an
    // unknown name throws CanvasError.
    CanvasSection &Sections(const QString &name);
    CanvasSection *section(const QString &name);
    CanvasSection &PageHeader() { return m_header; }
    CanvasSection &Detail() { return m_detail; }
    CanvasSection &PageFooter() { return m_footer; }
    const CanvasSection &PageHeader() const { return m_header; }
    const CanvasSection &Detail() const { return m_detail; }
    const CanvasSection &PageFooter() const { return m_footer; }

    // A control of any section, without regard to case.
    CanvasControl *control(const QString &name) const;

    // The detail's rows. A Recordset is read from its first row to its end
    // and left where it stood.
    void setDataSource(Recordset &rs);
    void setRows(const QStringList &columns, std::vector<QVariantList> rows);
    void clearDataSource();
    bool hasDataSource() const { return m_rows.has_value(); }
    const CanvasRows *rows() const { return m_rows ? &*m_rows : nullptr; }

    // The printer's paper bins, read from the system when first asked.
    const std::vector<PrinterBin> &printerBins();
    void setPrinterBins(std::vector<PrinterBin> bins);

    // Raised each time the page header is laid out: puts today's long date
    // into fldDate.
    void PageHeader_Format();
    // A fixed "today" for repeatable output; an invalid date means the clock.
    void setToday(const QDate &date) { m_today = date; }

    // Builds the pages (two passes, so the page count is known on page one).
    const CanvasPages &run();
    const CanvasPages &pages() const { return m_pages; }
    int pageCount() const { return m_pages.count(); }

private:
    void design();

    CanvasSection m_header{QStringLiteral("PageHeader")};
    CanvasSection m_detail{QStringLiteral("Detail")};
    CanvasSection m_footer{QStringLiteral("PageFooter")};
    std::optional<CanvasRows> m_rows;
    std::optional<std::vector<PrinterBin>> m_bins;
    QDate m_today;
    CanvasPages m_pages;
};

// The long date as the reports print it: 2008年3月5日.
QString chineseLongDate(const QDate &date);

// The one canvas of the program: created on first use, released after each
// preview or export so that every report starts from the design state.
ReportCanvas &rpt();
void releaseRpt();
