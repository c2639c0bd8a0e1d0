// The division roster on the canvas: a bound detail in page columns.
#include "DivisionReports.h"

#include "core/ExamKey.h"
#include "core/Selections.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/framework/ReportTitles.h"

QString stsNameTitle(const QString &year, const QString &grade, const QString &clsLabel, bool chinese)
{
    QString cls;
    if (chinese) {
        const int n = getClsFromLabel(clsLabel);
        if (n > 0)
            cls = getChineseNum(n) + QStringLiteral("班");
    } else {
        cls = clsLabel;
    }
    return year + grade + cls + QStringLiteral("学生名单");
}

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
    double captionTop = s.headerHeight * TwipsPerCm;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        captionTop = date->Top + date->Height;

    CanvasLine &captionRule = header.addLine();
    captionRule.X1 = 20;
    captionRule.X2 = PW;
    captionRule.Y1 = captionRule.Y2 = captionTop + 280 - 10;
    dressLine(captionRule, s.outerLineStyle);

    CanvasLine &footerRule = rpt.PageFooter().addLine();
    footerRule.X1 = 20;
    footerRule.X2 = PW;
    footerRule.Y1 = footerRule.Y2 = 0;
    dressLine(footerRule, s.outerLineStyle);

    for (int k = 1; k <= o.cols; ++k)
        for (int j = 0; j < n; ++j) {
            CanvasLabel &c = header.addLabel();
            c.Left = (k - 1) * double(colW) + j * double(fieldW) + 50;
            c.Top = captionTop;
            c.Width = fieldW;
            c.Height = 280;
            c.Alignment = CanvasAlign::Center;
            c.VerticalAlignment = CanvasVAlign::Middle;
            c.Caption = o.fields[j];
            dressLabel(c, s.headerStyle);
        }

    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls]=? ORDER BY [num]"),
                 {s.schoolYear, int(g), int(o.cls)});
    rpt.setDataSource(rs);

    for (int j = 0; j < n; ++j) {
        CanvasField &f = rpt.Detail().addField();
        f.Left = j * double(fieldW);
        f.Top = 10;
        f.DataField = getFieldOfCaption(o.fields[j]);
        dressLabel(f, s.dataStyle);
        f.WordWrap = false;
        f.Width = fieldW;
        f.Height = 280;
        f.Alignment = CanvasAlign::Center;
        f.VerticalAlignment = CanvasVAlign::Middle;
    }

    CanvasLine &rowRule = rpt.Detail().addLine();
    rowRule.X1 = 100;
    rowRule.X2 = colW - 80;
    rowRule.Y1 = rowRule.Y2 = 300;
    dressLine(rowRule, s.innerLineStyle);
}

ReportJob stsNameJob(std::function<StsNameOptions()> options)
{
    ReportJob job;
    job.layout = [options](ReportCanvas &rpt, const RptSettings &s, const Progress &) {
        buildStsNameRpt(rpt, s, options());
    };
    return job;
}
