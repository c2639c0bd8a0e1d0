// The division roster on the canvas: a bound detail in page columns.
#include "DivisionReports.h"

#include "core/ExamKey.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"

QString stsNameTitle(const QString &year, const QString &grade, const QString &clsLabel, bool chinese)
{
    return year + grade + classTitlePart(clsLabel, chinese) + QStringLiteral("学生名单");
}

// Detail holds a single list and ColumnCount repeats it across the page, but the page header is
// not repeated that way, so the captions are drawn once for each column. With a print width of
// 9000, 2 columns and 3 fields, a column is 4500 wide and a field 1500, and the second list's
// captions start at 4550, 6050 and 7550.
void buildStsNameRpt(ReportCanvas &rpt, const RptSettings &s, const StsNameOptions &o)
{
    // The dialog refuses these; a caller that does not still gets no
    // half-made page.
    if (o.cols < 1 || o.cols > 255)
        throw AppError(QStringLiteral("每页栏数必须在1到255之间"));
    if (o.fields.isEmpty())
        throw AppError(QStringLiteral("请您至少要指定一个字段来报表(须打勾)!"));

    const qint16 g = getGcode(s.gradeName);
    const double PW = s.printWidth;
    addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), {});
    rpt.Detail().ColumnCount = o.cols;

    const int n = int(o.fields.size());
    const float colW = float(PW) / float(o.cols);
    const float fieldW = colW / float(n);
    CanvasSection &header = rpt.PageHeader();
    // Without a fldDate field the captions start at the header height, converted from centimetres
    // to twips; with one they start at its lower edge.
    double captionTop = s.headerHeight * TwipsPerCm;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        captionTop = date->Top + date->Height;

    const CanvasTable head(header), body(rpt.Detail());
    const RuleStyle outer = RuleStyle::of(s.outerLineStyle);
    head.rule(20, captionTop + 280 - 10, PW, captionTop + 280 - 10, outer);
    CanvasTable(rpt.PageFooter()).rule(20, 0, PW, 0, outer);

    const CellStyle caption = CellStyle::of(s.headerStyle);
    for (int k = 1; k <= o.cols; ++k)
        for (int j = 0; j < n; ++j)
            head.cell(o.fields[j], (k - 1) * double(colW) + j * double(fieldW) + 50, captionTop, fieldW, 280, caption);

    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls]=? ORDER BY [num]"),
                 {s.schoolYear, int(g), int(o.cls)});
    rpt.setDataSource(rs);

    const CellStyle value = CellStyle::of(s.dataStyle);
    // Walks the fields in the same order as the captions above, which keeps each value under its
    // heading.
    for (int j = 0; j < n; ++j)
        body.field(getFieldOfCaption(o.fields[j]), j * double(fieldW), 10, fieldW, 280, value);

    // Lies 10 twips below the fields, which end at 290, and stops 80 short of the column's edge,
    // so the rules of neighbouring lists do not join.
    body.rule(100, 300, colW - 80, 300, RuleStyle::of(s.innerLineStyle));
}

ReportJob stsNameJob(std::function<StsNameOptions()> options)
{
    ReportJob job;
    // The options are asked for when the layout runs, not when the job is made, so each run takes
    // the choices as they stand then.
    job.layout = [options](ReportCanvas &rpt, const RptSettings &s, const Progress &) {
        buildStsNameRpt(rpt, s, options());
    };
    return job;
}
