/*
 * Holds the state of one report and hands it to the layout. A report fills the three sections and,
 * if it likes, a row source; run() then turns them into pages, which stay stored until the next
 * run() or reset(). The row source and the bins are optionals, so that absent differs from empty.
 * rpt() makes one shared instance on demand and releaseRpt() drops it.
 */
#include "ReportCanvas.h"

#include "CanvasLayout.h"
#include "platform/db/Recordset.h"

#include <memory>

int CanvasRows::columnIndex(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

ReportCanvas::ReportCanvas()
{
    design();
}

void ReportCanvas::reset()
{
    m_header.clear();
    m_detail.clear();
    m_footer.clear();
    m_rows.reset();
    m_bins.reset();
    m_pages = {};
    Tag.clear();
    Caption.clear();
    // The settings must be back at their defaults before design(), which works out PrintWidth from
    // them. A date given to setToday() is kept.
    PageSettings = {};
    Toolbar.reset();
    design();
}

void ReportCanvas::design()
{
    // Worked out once, here: a report that changes its paper or margins later must set it again.
    // With the defaults it is about 11906 - 1440 - 1440 = 9026 twips.
    PrintWidth = PageSettings.PaperWidth - PageSettings.LeftMargin - PageSettings.RightMargin;

    m_header.Height = 0;
    m_detail.Height = 330;
    m_detail.ColumnCount = 1;
    m_footer.Height = 15;

    CanvasField &date = m_header.addField(QStringLiteral("fldDate"));
    date.Left = 7512;
    date.Top = 142;
    date.Width = 1701;
    date.Height = 283;

    // 共 N 页 第 M 页, hidden until a report numbers its pages; in the
    // middle of their line, clear of a rule a table draws along the top of
    // the footer.
    auto place = [](CanvasLabel &c, double left, double width) {
        c.Left = left;
        c.Top = 0;
        c.Width = width;
        c.Height = 283;
        c.VerticalAlignment = CanvasVAlign::Middle;
        c.Visible = false;
    };
    CanvasLabel &all = m_footer.addLabel(QStringLiteral("lblAllPages"));
    all.Caption = QStringLiteral("共");
    // Each footer control starts where the one before it ends: 6803 + 284 = 7087, 7087 + 283 =
    // 7370, and so on up to 8504. A changed width therefore means moving those to its right.
    place(all, 6803, 284);
    CanvasField &count = m_footer.addField(QStringLiteral("txtPageCount"));
    count.Shows = CanvasFieldShows::PageCount;
    place(count, 7087, 283);
    CanvasLabel &mid = m_footer.addLabel(QStringLiteral("lblPageCount"));
    mid.Caption = QStringLiteral("页 第");
    place(mid, 7370, 567);
    CanvasField &number = m_footer.addField(QStringLiteral("txtPageNumer"));
    number.Shows = CanvasFieldShows::PageNumber;
    place(number, 7937, 283);
    CanvasLabel &page = m_footer.addLabel(QStringLiteral("lblPage"));
    page.Caption = QStringLiteral("页");
    place(page, 8220, 284);
}

CanvasSection *ReportCanvas::section(const QString &name)
{
    for (CanvasSection *s : {&m_header, &m_detail, &m_footer}) {
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

CanvasSection &ReportCanvas::Sections(const QString &name)
{
    if (CanvasSection *s = section(name))
        return *s;
    throw CanvasError(QStringLiteral("报表中没有名为“%1”的节").arg(name));
}

CanvasControl *ReportCanvas::control(const QString &name) const
{
    for (const CanvasSection *s : {&m_header, &m_detail, &m_footer}) {
        if (CanvasControl *c = s->control(name))
            return c;
    }
    return nullptr;
}

void ReportCanvas::setDataSource(Recordset &rs)
{
    CanvasRows copy;
    copy.columns = rs.fieldNames();
    const int position = rs.position();
    const int width = int(copy.columns.size());
    // A negative count would turn into a huge size_t, hence the floor of 0.
    copy.rows.reserve(size_t(std::max(0, rs.recordCount())));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row.append(rs.field(i));
        copy.rows.push_back(std::move(row));
    }
    rs.move(position);
    // Stored only once complete, so a read that throws leaves the earlier rows in place.
    m_rows = std::move(copy);
}

void ReportCanvas::setRows(const QStringList &columns, std::vector<QVariantList> rows)
{
    m_rows = CanvasRows{columns, std::move(rows)};
}

void ReportCanvas::clearDataSource()
{
    m_rows.reset();
}

const std::vector<PrinterBin> &ReportCanvas::printerBins()
{
    // An empty list counts as an answer, so a machine without a printer is not asked again until
    // reset().
    if (!m_bins)
        m_bins = systemPrinterBins();
    return *m_bins;
}

void ReportCanvas::setPrinterBins(std::vector<PrinterBin> bins)
{
    m_bins = std::move(bins);
}

void ReportCanvas::PageHeader_Format()
{
    if (CanvasField *date = m_header.field(QStringLiteral("fldDate")))
        date->Text = chineseLongDate(m_today.isValid() ? m_today : QDate::currentDate());
}

const CanvasPages &ReportCanvas::run()
{
    m_pages = layOutCanvas(*this);
    return m_pages;
}

QString chineseLongDate(const QDate &date)
{
    return QStringLiteral("%1年%2月%3日").arg(date.year()).arg(date.month()).arg(date.day());
}

namespace {
std::unique_ptr<ReportCanvas> g_rpt;
}

ReportCanvas &rpt()
{
    if (!g_rpt)
        g_rpt = std::make_unique<ReportCanvas>();
    return *g_rpt;
}

void releaseRpt()
{
    // References taken from rpt() before this call are dangling afterwards.
    g_rpt.reset();
}
