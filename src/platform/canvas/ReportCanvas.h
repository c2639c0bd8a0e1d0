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
    // Laid out for a sheet or a text file, which have no page width: the
    // printable area runs right as far as the report does.
    bool NoRightEdge = false;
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
//
// A report as its author writes it: a title in the page header, one detail
// band per student, "第 N 页 共 M 页" in the footer, then the preview and a
// PDF. Lengths are twips (TwipsPerCm); names of controls are optional.
//
//     ReportCanvas &r = rpt(); // as designed: no control of an earlier report
//     RptPage a4;                            // 21 × 29.7 cm, portrait
//     a4.kind = 7;                           // 学生名单表
//     a4.leftMargin = a4.rightMargin = a4.topMargin = a4.bottomMargin = 2;
//     iniRptViewer(r, a4);
//
//     CanvasLabel &title = r.PageHeader().addLabel(QStringLiteral("lblTitle"));
//     title.Caption = QStringLiteral("高一(1)班学生名单");
//     title.Width = r.PrintWidth;
//     title.Height = 600;
//     title.Alignment = CanvasAlign::Center;
//     title.Font.Size = 16;
//     r.PageHeader().Height = 700;
//
//     const char *columns[] = {"学号", "姓名"};
//     for (int i = 0; i < 2; ++i) {
//         CanvasField &f = r.Detail().addField();
//         f.DataField = QString::fromUtf8(columns[i]); // a column of the rows
//         f.Left = i * 2000;
//         f.Width = 2000;
//         f.Height = 300;
//     }
//     r.Detail().Height = 300;
//     r.setDataSource(rs); // rows copied from a Recordset (or setRows)
//
//     double left = 3500;
//     for (auto [text, shows] : {std::pair{u"第", CanvasFieldShows::Value},
//                                {u"", CanvasFieldShows::PageNumber}, {u"页 共", CanvasFieldShows::Value},
//                                {u"", CanvasFieldShows::PageCount}, {u"页", CanvasFieldShows::Value}}) {
//         CanvasField &part = r.PageFooter().addField();
//         part.Text = QString::fromUtf16(text);
//         part.Shows = shows;
//         part.Left = left;
//         part.Width = 600;
//         part.Height = 300;
//         part.Alignment = CanvasAlign::Center;
//         left += 600;
//     }
//     r.PageFooter().Height = 300;
//
//     showPreview(r, this);                         // lays it out; prints from there
//     exportPages(r.pages(), CanvasFormat::Pdf, path); // throws CanvasError
//     releaseRpt();                                 // the next report starts afresh
//
// (iniRptViewer comes from reports/framework, showPreview from
// ReportPreview.h, exportPages from PageExporter.h.)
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

// What one page of the canvas must hold, read off its sections without
// laying it out, so that a page too small is found before anything is drawn.
struct PageRoom {
    double room = 0;   // between the top and bottom margins
    double header = 0; // the page header and footer as they grow
    double footer = 0;
    // One bound band, or the tallest part of an unbound detail (cut at its
    // page breaks, each part from its start to its lowest visible control).
    double detail = 0;
    // Texts of the detail lower than one line of their text at the smallest
    // size the layout sets text: rows squeezed into a page too low for them.
    int squeezedTexts = 0;

    double body() const { return room - header - footer; }
    bool holdsDetail() const { return detail <= body() + 0.5; }
};
PageRoom pageRoom(const ReportCanvas &canvas);
