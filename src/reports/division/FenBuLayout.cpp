// The division distribution: its totals as working values and its table.
#include "DivisionReports.h"

#include "core/Selections.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "division/DicMol.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/StatsExtremes.h"

#include <cmath>

Exam dicExam(const QString &year, const QString &grade)
{
    return Exam::of(year, dicXueqi(), dicTestt(), grade);
}

DicFenBuPlan readDicFenBuPlan(const QString &year, const QString &grade, int maxCls)
{
    QString subs, subsEx, likeClss, wenkeClss;
    const QString kind = readDicT(year, grade, subs, subsEx, likeClss, wenkeClss);
    DicFenBuPlan p;
    p.wenli = kind == QStringLiteral("文理分班");
    // The stored lists put "+" before every subject.
    getSubsInText(subs, p.subjects1);
    if (p.wenli) {
        getSubsInText(subsEx, p.subjects2);
        p.footnote = QStringLiteral("理科总分=") + subs.mid(1) + QStringLiteral("\r\n文科总分=") + subsEx.mid(1);
    } else {
        p.footnote = QStringLiteral("总分=") + subs.mid(1);
    }
    getClsInText(maxCls, likeClss, p.science);
    getClsInText(maxCls, wenkeClss, p.arts);
    return p;
}

std::vector<std::unique_ptr<stats::WorkingField>> dicWorkingTotals(const Exam &exam, const DicFenBuPlan &plan)
{
    std::vector<std::unique_ptr<stats::WorkingField>> out;
    out.push_back(std::make_unique<stats::WorkingField>(exam, QStringLiteral("总分一"),
                                                        workingSums(exam, plan.subjects1, false)));
    if (plan.wenli)
        out.push_back(std::make_unique<stats::WorkingField>(exam, QStringLiteral("总分二"),
                                                            workingSums(exam, plan.subjects2, false)));
    return out;
}

QString fenBuPageTag(int countForm)
{
    if (countForm == 1)
        return QStringLiteral("(表九.样式②累计) 共 1 页");
    if (countForm == 2)
        return QStringLiteral("(表九.样式③小计/累计) 共 1 页");
    return QStringLiteral("(表九.样式①小计) 共 1 页");
}

QString fenBuCellText(int countForm, qint32 value, qint32 cumulative)
{
    if (countForm == 1)
        return QString::number(cumulative);
    if (countForm == 2)
        return QString::number(value) + QLatin1Char('/') + QString::number(cumulative);
    return QString::number(value);
}

qint32 fenBuWhole(const QString &figure)
{
    // Halves go to the even neighbour, as the default rounding does.
    return qint32(std::nearbyint(figure.toDouble()));
}

void buildZFFenBuRpt(ReportCanvas &rpt, const RptSettings &s, const FenBuOptions &o, const Progress &progress)
{
    const QVector<float> &bands = o.bands;
    if (s.classes.isEmpty())
        throw AppError(QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
    if (bands.size() < 3 || !(bands[2] > 0))
        throw AppError(QStringLiteral("间隔分必须大于0!"));

    const double PW = s.printWidth, PH = s.printHeight;
    layoutPageTitles(rpt, s, fenBuPageTag(o.countForm), 0, PW);

    const int nCls = int(s.classes.size());
    const int nRows = getFenBuRowCount(bands);
    const float rowH = float(PH - 560) / float(nRows);
    const float colW = float(PW - 1500) / float(nCls);
    CanvasSection &d = rpt.Detail();

    addFrameShape(rpt, s);

    const CanvasTable t(d);
    // The inner lines keep the canvas's default width.
    const RuleStyle inner = RuleStyle::styleAndColour(s.innerLineStyle);
    auto line = [&](double x1, double y1, double x2, double y2, const QString &name = QString()) {
        t.rule(x1, y1, x2, y2, inner, name);
    };
    const CellStyle data = CellStyle::of(s.dataStyle);
    // The corner's captions: a heading face above 20 points comes down to 10.
    CellStyle corner = CellStyle::of(s.headerStyle);
    if (corner.font.Size > 20)
        corner.font.Size = 10;

    line(115, 660, PW + 100 - 15, 660, QStringLiteral("lneTop"));
    line(1600, 100, 1600, 100 + PH, QStringLiteral("lneleft"));
    line(115, 100, 1600, 660, QStringLiteral("xieLine"));

    t.cell(QStringLiteral("班级"), 100, 100, 1500, 280, CellStyle(corner).aligned(CanvasAlign::Right));
    t.cell(QStringLiteral("分数段"), 100, 410, 1500, 280, CellStyle(corner).aligned(CanvasAlign::Left));

    const Exam exam = dicExam(s.schoolYear, s.gradeName);
    for (int i = 1; i <= nCls; ++i) {
        const int k = s.classes[i - 1];
        progress.setValue(float(i) * 100.0f / float(nCls));
        const double x = 1600 + (i - 1) * double(colW);
        if (i < nCls)
            line(1600 + i * double(colW), 115, 1600 + i * double(colW), 100 + PH);
        const QString tag = getLikeTag(k, o.plan.science);
        const QString name = s.chineseClsName ? getChineseNum(k) : QString::number(k);
        t.cell(name + QStringLiteral("班\r\n") + tag, x, 100, colW, 560, data);

        qint32 cumulative = 0;
        for (int j = 1; j <= nRows; ++j) {
            const double top = 660 + (j - 1) * double(rowH);
            if (i == 1)
                t.cell(getFenBuColCaption(j, bands), 100, top, 1500, rowH, data);
            const qint32 v = fenBuWhole(getFenBuColValue(j, k, tag, bands, exam));
            QString text;
            if (j > nRows - 4) {
                cumulative = 0;
                text = QString::number(v);
            } else {
                cumulative += v;
                text = fenBuCellText(o.countForm, v, cumulative);
            }
            t.cell(text, x, top, colW, rowH, data);
        }
    }
    for (int j = 1; j < nRows; ++j)
        line(100, 660 + j * double(rowH), 100 + PW, 660 + j * double(rowH));
    progress.setValue(0);
}

ReportJob fenBuJob(std::function<FenBuOptions()> options)
{
    ReportJob job;
    job.layout = [options](ReportCanvas &rpt, const RptSettings &s, const Progress &progress) {
        const FenBuOptions o = options();
        // The figures come from one state of the file, with the totals of
        // this output held in memory.
        Transaction unit(gDB);
        const auto totals = dicWorkingTotals(dicExam(s.schoolYear, s.gradeName), o.plan);
        buildZFFenBuRpt(rpt, s, o, progress);
        unit.commit();
    };
    return job;
}
