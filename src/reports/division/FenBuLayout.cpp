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
#include "reports/framework/TableColumns.h"

#include <algorithm>
#include <cmath>

Exam dicExam(const QString &year, const QString &grade)
{
    return Exam::of(year, dicXueqi(), dicTestt(), grade);
}

DicFenBuPlan readDicFenBuPlan(const QString &year, const QString &grade, int maxCls)
{
    DicTLists lists;
    const QString kind = readDicT(year, grade, lists);
    const QString &subs = lists.subs, &subsEx = lists.subsEx;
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
    getClsInText(maxCls, lists.likeClss, p.science);
    getClsInText(maxCls, lists.wenkeClss, p.arts);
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

QString fenBuPageTag(int countForm, int pages)
{
    const QString count = QStringLiteral(" 共 %1 页").arg(pages);
    if (countForm == 1)
        return QStringLiteral("(表九.样式②累计)") + count;
    if (countForm == 2)
        return QStringLiteral("(表九.样式③小计/累计)") + count;
    return QStringLiteral("(表九.样式①小计)") + count;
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

namespace {

// Every class's column: its heading and its cells, row by row.
struct FenBuColumns {
    QStringList heads;
    std::vector<QStringList> cells;
};

// The running sums go down the whole table, whatever page a row lands on.
FenBuColumns fenBuColumns(const RptSettings &s, const FenBuOptions &o, int nRows, const Progress &progress)
{
    const Exam exam = dicExam(s.schoolYear, s.gradeName);
    const int nCls = int(s.classes.size());
    FenBuColumns out;
    out.cells.resize(static_cast<size_t>(nCls));
    for (int i = 1; i <= nCls; ++i) {
        const int k = s.classes[i - 1];
        progress.setValue(float(i) * 100.0f / float(nCls));
        const QString tag = getLikeTag(k, o.plan.science);
        const QString name = s.chineseClsName ? getChineseNum(k) : QString::number(k);
        out.heads << name + QStringLiteral("班\r\n") + tag;
        qint32 cumulative = 0;
        for (int j = 1; j <= nRows; ++j) {
            const qint32 v = fenBuWhole(getFenBuColValue(j, k, tag, o.bands, exam));
            if (j > nRows - 4) {
                cumulative = 0;
                out.cells[size_t(i - 1)] << QString::number(v);
            } else {
                cumulative += v;
                out.cells[size_t(i - 1)] << fenBuCellText(o.countForm, v, cumulative);
            }
        }
    }
    return out;
}

// The table as it lies on its pages: its texts, sizes and styles.
struct FenBuTable {
    const CanvasTable &t;
    const FenBuColumns &columns;
    const QVector<float> &bands;
    const TableRows &fit;
    int nRows, nCls;
    float colW;
    double TW; // the table's width
    CellStyle data;
    // The page frame: solid, in the outer line's width and colour.
    RptLineStyle frameLine;
    // The inner lines keep the canvas's default width.
    RuleStyle inner;
    // The corner's captions.
    CellStyle corner;

    void line(double x1, double y1, double x2, double y2, const QString &name = QString()) const
    {
        t.rule(x1, y1, x2, y2, inner, name);
    }

    // One page of rows at y: the frame, the corner, the class row and the
    // rows of that page.
    void drawPage(int page, double y) const
    {
        const double rowH = fit.rowHeight;
        const int first = page * fit.rowsPerPage;
        const int count = std::min(fit.rowsPerPage, nRows - first);
        const double bottom = y + 660 + count * rowH;
        // The first page's parts keep the names they are known by.
        auto named = [&](const char16_t *name) { return page == 0 ? QString::fromUtf16(name) : QString(); };
        if (page > 0)
            t.pageBreakAt(y);
        t.box(100, y + 100, TW, bottom - y - 100, RuleStyle::of(frameLine), named(u"ShapeWaiKuang"));

        line(115, y + 660, TW + 100 - 15, y + 660, named(u"lneTop"));
        line(1600, y + 100, 1600, bottom, named(u"lneleft"));
        line(115, y + 100, 1600, y + 660, named(u"xieLine"));

        // Each in its half of the corner, its air off the sides.
        t.cell(QStringLiteral("班级"), 100 + kCellAir / 2, y + 100, 1500 - kCellAir, 280,
               CellStyle(corner).aligned(CanvasAlign::Right));
        t.cell(QStringLiteral("分数段"), 100 + kCellAir / 2, y + 380, 1500 - kCellAir, 280,
               CellStyle(corner).aligned(CanvasAlign::Left));

        for (int i = 1; i <= nCls; ++i) {
            const double x = 1600 + (i - 1) * double(colW);
            if (i < nCls)
                line(1600 + i * double(colW), y + 115, 1600 + i * double(colW), bottom);
            t.cell(columns.heads[i - 1], x, y + 100, colW, 560, data);
            for (int j = first + 1; j <= first + count; ++j) {
                const double top = y + 660 + (j - first - 1) * rowH;
                if (i == 1)
                    t.cell(getFenBuColCaption(j, bands), 100, top, 1500, rowH, data);
                t.cell(columns.cells[size_t(i - 1)][j - 1], x, top, colW, rowH, data);
            }
        }
        for (int j = 1; j < count; ++j)
            line(100, y + 660 + j * rowH, 100 + TW, y + 660 + j * rowH);
    }
};

} // namespace

void buildZFFenBuRpt(ReportCanvas &rpt, const RptSettings &s, const FenBuOptions &o, const Progress &progress)
{
    const QVector<float> &bands = o.bands;
    if (s.classes.isEmpty())
        throw AppError(QStringLiteral("请您至少指定一个班级来报表.谢谢!"));
    if (bands.size() < 3 || !(bands[2] > 0))
        throw AppError(QStringLiteral("间隔分必须大于0!"));

    const double PW = s.printWidth, PH = s.printHeight;
    const int nCls = int(s.classes.size());
    const int nRows = getFenBuRowCount(bands);
    // The rows share the page under the class row; rows lower than a line
    // of the smallest print keep that line's height and the table continues
    // on further pages, each with its class row and corner.
    const TableRows fit = TableRows::fit(nRows, double(float(PH - 560) / float(nRows)), 560, PH, s.dataStyle.font);
    layoutPageTitles(rpt, s, fenBuPageTag(o.countForm, fit.pages), 0, PW);

    // Every class's column first: the running sums go down the whole table.
    const FenBuColumns columns = fenBuColumns(s, o, nRows, progress);

    // The class columns share the page right of the captions; columns
    // narrower than their texts at the smallest print keep the width those
    // need and the table continues on further pages by columns, each with
    // the captions.
    const CellStyle data = CellStyle::of(s.dataStyle).betweenRules();
    ColumnsNeed wide;
    for (int i = 0; i < nCls; ++i) {
        wide.note(data.font, columns.heads[i]);
        for (const QString &text : columns.cells[size_t(i)])
            wide.note(data.font, text);
    }
    const TableColumns cols = TableColumns::fit(nCls, double(float(PW - 1500) / float(nCls)), 1500, PW, wide.least);
    const float colW = float(cols.width);

    const CanvasTable t(rpt.Detail());
    RptLineStyle frameLine = s.outerLineStyle;
    frameLine.style = 1;
    // The corner's captions: a heading face above 20 points comes down to 10,
    // and each keeps clear of the frame and the rules round the corner.
    CellStyle corner = CellStyle::of(s.headerStyle).betweenRules();
    if (corner.font.Size > 20)
        corner.font.Size = 10;
    const FenBuTable table{t,
                           columns,
                           bands,
                           fit,
                           nRows,
                           nCls,
                           colW,
                           cols.pages > 1 ? 1500 + nCls * double(colW) : PW,
                           data,
                           frameLine,
                           RuleStyle::styleAndColour(s.innerLineStyle),
                           corner};

    const double stride = PH + 200;
    for (int page = 0; page < fit.pages; ++page)
        table.drawPage(page, page * stride);
    if (cols.pages > 1)
        tagPageTotal(rpt, continueByColumns(rpt.Detail(), cols, {1600, 1600 + nCls * double(colW), fit.pages * stride}));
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
