// The blank score sheet: the class roll with empty subject columns, one or
// two lists a page.
#include "CardLayouts.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/framework/ReportTitles.h"

namespace {

// The roll's own columns; every other caption is a column to write in.
bool filledFromRoll(const QString &caption)
{
    for (const char16_t *c : {u"编号", u"座号", u"姓名", u"性别"})
        if (caption == QString::fromUtf16(c))
            return true;
    return false;
}

} // namespace

void buildBlankScoreRpt(ReportCanvas &rpt, const RptSettings &s, const BlankScoreExtras &x)
{
    if (x.cols < 1 || x.cols > 2)
        throw AppError(QStringLiteral("每页栏数只能是1或2"));
    if (x.captions.isEmpty())
        throw AppError(QStringLiteral("请您至少要指定一个科目字段来报表(须打勾)!"));

    const qint16 g = getGcode(s.gradeName);
    const double PW = s.printWidth;
    const int L = x.cols;
    const int C = int(x.captions.size());
    const float W = float(PW) / float(L);
    const float w = W / float(C);

    addPageFrame(rpt, s, QStringLiteral("(表八.样式①)"), {});
    rpt.Detail().ColumnCount = L;

    CanvasSection &header = rpt.PageHeader();
    double T0 = s.headerHeight * TwipsPerCm;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        T0 = date->Top + date->Height;

    CanvasShape &box = header.addShape();
    box.Left = 10;
    box.Top = T0;
    box.Width = PW + 10;
    box.Height = 280;

    for (int k = 1; k <= L; ++k) {
        for (int j = 0; j < C; ++j) {
            const double left = (k - 1) * double(W) + j * double(w);
            placeText(header.addLabel(), s.headerStyle, left + 10, T0, w, 280, CanvasAlign::Center).Caption =
                x.captions[j];
            // The second list's rules stand 100 right of its captions.
            const double x1 = left + (k % 2 == 1 ? 10 : 110);
            addRule(header, x1, T0, x1, T0 + 280, &s.innerLineStyle);
        }
        if (k == 1 && L == 2)
            addRule(header, double(W) - 90, T0, double(W) - 90, T0 + 280);
    }

    Recordset rs(gDB,
                 QStringLiteral("SELECT * FROM [tXNCN] WHERE [year]=? AND [grade]=? AND [cls]=? ORDER BY [num]"),
                 {s.schoolYear, int(g), x.cls});
    rpt.setDataSource(rs);

    CanvasSection &detail = rpt.Detail();
    for (int j = 0; j < C; ++j) {
        CanvasField &f = placeText(detail.addField(), s.dataStyle, j * double(w), 10, w, 280, CanvasAlign::Center);
        f.WordWrap = false;
        if (filledFromRoll(x.captions[j]))
            f.DataField = getFieldOfCaption(x.captions[j]);
        addRule(detail, j * double(w) + 10, 0, j * double(w) + 10, 280, &s.innerLineStyle);
    }

    // With two lists the row ends short of the next list.
    addRule(detail, 10, 300, L == 2 ? double(W) - 80 : double(W), 300, &s.innerLineStyle);
    const double right = L == 2 ? double(W) - 90 : double(W) + 10;
    addRule(detail, right, 0, right, 280, &s.innerLineStyle);
}
