#include "ReportRun.h"

#include "PageFurniture.h"

#include "ReportKinds.h"
#include "ReportPage.h"
#include "TableColumns.h"
#include "core/ExamRows.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/db/Database.h"
#include "platform/canvas/PageCheck.h"
#include "platform/canvas/ReportCanvas.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {
ClassTopXOpener g_topXOpener;
}

void setClassTopXOpener(ClassTopXOpener opener)
{
    g_topXOpener = std::move(opener);
}

const ClassTopXOpener &classTopXOpener()
{
    return g_topXOpener;
}

void layoutReport(ReportCanvas &rpt, const ReportJob &job, const RptSettings &s, const Progress &progress)
{
    // Every output: a page with no printable area is refused before the
    // canvas is touched, and one that cannot hold what the report laid out
    // on it before anything is drawn or written.
    checkPrintArea(s);
    const RptPage &p = s.page;
    iniRptViewer(rpt, p);
    rpt.PageSettings.NoRightEdge = NoPageWidth::active();
    if (!p.caption.isEmpty())
        rpt.Caption = p.caption;
    if (job.layout) {
        try {
            job.layout(rpt, s, progress);
        } catch (const PageTooLow &e) {
            refusePageTooLow(e, s);
        }
    }
    keepPageFurnitureApart(rpt);
    checkPageHolds(rpt, s);
}

bool layoutHolds(const RptSettings &s, const std::function<void(ReportCanvas &)> &lay)
{
    ReportCanvas trial;
    iniRptViewer(trial, s.page);
    trial.PageSettings.NoRightEdge = NoPageWidth::active();
    try {
        lay(trial);
        keepPageFurnitureApart(trial);
        checkPageHolds(trial, s);
        return true;
    } catch (const PageRefusal &) {
        return false;
    } catch (const PageTooLow &) {
        return false;
    }
}

void exportReport(ReportCanvas &rpt, CanvasFormat format, const QString &file)
{
    // layoutReport has laid the pages out already and checked them; a
    // canvas a layout filled by itself is laid out here, and judged by the
    // same check before any file is written.
    if (rpt.pageCount() == 0) {
        const pagecheck::PageVerdict v = pagecheck::checkPages(rpt.run());
        if (!v.whole) {
            qCInfo(appLog).noquote() << "page refused:" << QString::fromStdString(v.fault);
            throw AppError(QStringLiteral("报表的页面放不下它的内容（文字被截断、重叠、压在表格线上或超出页边距），没有保存。"));
        }
    }
    exportPages(rpt.pages(), format, file);
}

ReportWarmUp::ReportWarmUp(const Exam &exam, const RptSettings &s) : m_exam(exam)
{
    const auto add = [this](const CanvasFont &f) {
        if (f.Size > 0 && std::isfinite(f.Size) && std::find(m_faces.begin(), m_faces.end(), f) == m_faces.end())
            m_faces.push_back(f);
    };
    for (const RptTextStyle *style : {&s.titleStyle, &s.subTitleStyle, &s.footnoteStyle})
        add(style->font);
    // A table's data and header faces, and each size a cell shrinks them to
    // when its text does not fit there: a quarter point at a time down to
    // the smallest print.
    for (const RptTextStyle *style : {&s.dataStyle, &s.headerStyle}) {
        const double size = style->font.Size;
        if (!(size > 0) || !std::isfinite(size))
            continue;
        const double floor = std::min(size, kSmallestTextPoints);
        CanvasFont f = style->font;
        for (int step = 0; step < 32 && size - 0.25 * step >= floor && m_faces.size() < 32; ++step) {
            f.Size = size - 0.25 * step;
            add(f);
        }
    }
}

bool ReportWarmUp::step()
{
    if (m_next == 0) {
        ++m_next;
        QStringList names;
        QSet<QString> codes;
        try {
            const ExamRows rows(m_exam);
            Statement st(gDB, QStringLiteral("SELECT [stname],[StCode],[zkh] FROM [tHSR] WHERE ") + rows.where);
            st.bindAll(rows.params);
            QSet<QString> seen;
            while (st.step()) {
                const QString name = st.value(0).toString();
                if (!seen.contains(name)) {
                    seen.insert(name);
                    names << name;
                }
                for (int c = 1; c <= 2; ++c)
                    if (const QString code = st.value(c).toString(); !code.isEmpty())
                        codes.insert(code);
            }
        } catch (const AppError &) {
            // Left to the report.
        }
        measureTextsAhead(CanvasFont(), names);
        m_codes = QStringList(codes.begin(), codes.end());
        // Figures, letters and signs, the ideographs of a table's usual
        // captions, and every character of the names.
        for (char16_t c = 0x21; c < 0x7f; ++c)
            m_glyphs += QChar(c);
        m_glyphs += QStringLiteral("高一(3)班 学号 成绩 ％（合计）：，。、―～");
        QSet<QChar> seen(m_glyphs.begin(), m_glyphs.end());
        for (const QString &name : std::as_const(names))
            for (const QChar c : name)
                if (!c.isSurrogate() && !seen.contains(c)) {
                    seen.insert(c);
                    m_glyphs += c;
                }
        return true;
    }
    // The register and admission numbers, a few hundred a step: those with
    // a letter are shaped one by one.
    if (m_nextCode < m_codes.size()) {
        const qsizetype count = std::min<qsizetype>(kCodesAStep, m_codes.size() - m_nextCode);
        measureTextsAhead(CanvasFont(), m_codes.mid(m_nextCode, count));
        m_nextCode += count;
        if (m_nextCode == m_codes.size())
            m_codes = {};
        return true;
    }
    if (m_next > m_faces.size())
        return false;
    measureTextsAhead(m_faces[m_next - 1], {m_glyphs});
    ++m_next;
    return m_next <= m_faces.size();
}
