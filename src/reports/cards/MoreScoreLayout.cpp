// The multi-exam report card: one card per MoreSR row, a line per exam.
#include "CardLayouts.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportTitles.h"

namespace {

// The column that carries each card's own class heading.
const QString kHeading = QStringLiteral("班级标题");
// And its student's name with "成绩报送单" after it: one text, so that a long
// name pushes the words along instead of running under them.
const QString kNameHeading = QStringLiteral("姓名标题");

} // namespace

void buildMoreScoreRpt(ReportCanvas &rpt, const RptSettings &s, const MoreScoreExtras &x, const Progress &progress)
{
    if (x.subjects.isEmpty())
        throw AppError(QStringLiteral("请您选定科目!"));
    std::vector<int> printed; // exam columns printed, in table order
    for (int c = 0; c < 4; ++c)
        if (!x.exams[size_t(c)].testt.isEmpty())
            printed.push_back(c);
    const int R = int(printed.size());
    const int N = int(x.subjects.size()) + 3;
    const double PW = s.printWidth;
    const float CW = float(PW - 2800) / float(N);
    const double FH = 280.0 * (R + 1) + 50;
    const qint16 g = getGcode(s.gradeName);

    addPageFrame(rpt, s, QStringLiteral("(表二十六.样式①)"), {});
    progress.setValue(100);
    rpt.Detail().ColumnCount = 1;

    // The rows of the set, each with the heading of its own class.
    QString sql = QStringLiteral("SELECT * FROM [MoreSR] WHERE [year]=? AND [grade]=?");
    QVariantList params{s.schoolYear, int(g)};
    if (x.cls >= 1) {
        sql += QStringLiteral(" AND [cls]=? ORDER BY [Num]");
        params << x.cls;
    } else {
        for (qint16 c : x.unticked) {
            sql += QStringLiteral(" AND [cls]<>?");
            params << int(c);
        }
        sql += QStringLiteral(" ORDER BY [cls],[num]");
    }
    Statement q(gDB, sql);
    q.bindAll(params);
    QStringList columns;
    for (int i = 0; i < q.columnCount(); ++i)
        columns << q.columnName(i);
    const int clsColumn = q.columnIndex(QStringLiteral("cls"));
    const int nameColumn = q.columnIndex(QStringLiteral("stname"));
    columns << kHeading << kNameHeading;
    std::vector<QVariantList> rows;
    const QString headingFront = s.schoolYear + s.gradeName;
    while (q.step()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < q.columnCount(); ++i)
            row << q.value(i);
        const QVariant cls = clsColumn >= 0 ? row[clsColumn] : QVariant();
        row << headingFront + (cls.isNull() ? QString() : cls.toString()) + QStringLiteral("班");
        row << (nameColumn >= 0 ? row[nameColumn].toString() : QString()) + QStringLiteral("成绩报送单");
        rows.push_back(std::move(row));
    }
    rpt.setRows(columns, std::move(rows));

    CanvasSection &d = rpt.Detail();
    const RptTextStyle &sub = s.subTitleStyle;
    placeText(d.addField(), sub, 100, 100, PW / 2, 280, CanvasAlign::Right).DataField = kHeading;
    placeText(d.addField(), sub, PW / 2 + 100, 100, 840, 280, CanvasAlign::Left).DataField = QStringLiteral("Num");
    placeText(d.addLabel(), sub, PW / 2 + 380, 100, 280, 280, CanvasAlign::Left).Caption = QStringLiteral("号");
    placeText(d.addField(), sub, PW / 2 + 940, 100, PW / 2 - 840, 280, CanvasAlign::Left).DataField = kNameHeading;

    if (!s.omitFrameShape) {
        CanvasShape &frame = d.addShape();
        frame.Left = 100;
        frame.Top = 520;
        frame.Width = PW;
        frame.Height = FH;
        frame.LineStyle = CanvasLineStyle(s.outerLineStyle.style);
        frame.LineWeight = s.outerLineStyle.width;
        frame.LineColor = s.outerLineStyle.color;
    }
    const RptLineStyle &inner = s.innerLineStyle;
    const RptTextStyle &data = s.dataStyle;
    addRule(d, 120, 800, PW + 50, 800, &inner);
    addRule(d, 1240, 540, 1240, 490 + FH, &inner);
    placeText(d.addLabel(), data, 100, 550, 1120, 280, CanvasAlign::Center).Caption = QStringLiteral("姓名");
    addRule(d, 2920, 540, 2920, 490 + FH, &inner);
    placeText(d.addLabel(), data, 1220, 550, 1680, 280, CanvasAlign::Center).Caption = QStringLiteral("考试类型");
    const QStringList tail{QStringLiteral("总分"), QStringLiteral("段名"), QStringLiteral("班名")};
    for (int j = 0; j < N; ++j) {
        const double left = 2920 + j * double(CW);
        placeText(d.addLabel(), data, left, 550, CW, 280, CanvasAlign::Center).Caption =
            j < x.subjects.size() ? x.subjects[j] : tail[j - x.subjects.size()];
        addRule(d, left, 540, left, 490 + FH, &inner);
    }
    placeText(d.addField(), data, 100, 780, 1120, FH - 280, CanvasAlign::Center).DataField = QStringLiteral("stname");

    for (int r = 0; r < R; ++r) {
        const int c = printed[size_t(r)];
        const int k = c + 1; // a line is bound to its exam's own suffix
        addRule(d, 1240, 800 + 280.0 * r, PW, 800 + 280.0 * r);
        placeText(d.addLabel(), data, 1240, 820 + 280.0 * r, 1680, 280, CanvasAlign::Center).Caption =
            x.exams[size_t(c)].xueqi + x.exams[size_t(c)].testt;
        for (int j = 0; j < N; ++j) {
            QString column;
            if (j < x.subjects.size())
                column = moreSrSubjectColumn(x.subjects[j], k);
            else if (j == x.subjects.size())
                column = moreSrTotalColumn(k);
            else if (j == x.subjects.size() + 1)
                column = moreSrGradeRankColumn(k);
            else
                column = moreSrClassRankColumn(k);
            placeText(d.addField(), data, 2920 + j * double(CW), 820 + 280.0 * r, CW, 280, CanvasAlign::Center)
                .DataField = column;
        }
    }
    progress.setValue(0);
}
