// The multi-exam report card: one card per MoreSR row, a line per exam.
#include "CardLayouts.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportTitles.h"

#include <cmath>

namespace {

// The column that carries each card's own class heading.
const QString kHeading = QStringLiteral("班级标题");
// And its student's name with "成绩报送单" after it: one text, so that a long
// name pushes the words along instead of running under them.
const QString kNameHeading = QStringLiteral("姓名标题");
// And the student's number with "号" after it, for the same reason: a wide
// number (bold, or of three figures) moves the word instead of running into it.
const QString kNumHeading = QStringLiteral("编号标题");

// The rows of the set, each with the heading of its own class: the columns
// wanted that the table has, and the three headings after them.
struct CardRows {
    QStringList columns;
    std::vector<QVariantList> rows;
};

CardRows cardRows(const RptSettings &s, const MoreScoreExtras &x, qint16 g, const QStringList &wanted)
{
    const TableDef def = gDB.tableDef(QStringLiteral("MoreSR"));
    QStringList read;
    for (const QString &w : wanted)
        if (const FieldDef *f = def.field(w); f && !read.contains(f->name, Qt::CaseInsensitive))
            read << f->name;

    QString sql =
        QStringLiteral("SELECT ") + quoteNames(read) + QStringLiteral(" FROM [MoreSR] WHERE [year]=? AND [grade]=?");
    QVariantList params{s.schoolYear, int(g)};
    if (x.cls >= 0) {
        sql += QStringLiteral(" AND ") + classesCondition({x.cls}, params) + QStringLiteral(" ORDER BY [Num]");
    } else {
        if (!x.unticked.isEmpty())
            sql += QStringLiteral(" AND ") + outsideClassesCondition(x.unticked, params);
        sql += QStringLiteral(" ORDER BY [cls],[num]");
    }
    Statement q(gDB, sql);
    q.bindAll(params);
    CardRows out;
    for (int i = 0; i < q.columnCount(); ++i)
        out.columns << q.columnName(i);
    const int clsColumn = q.columnIndex(QStringLiteral("cls"));
    const int nameColumn = q.columnIndex(QStringLiteral("stname"));
    const int numColumn = q.columnIndex(QStringLiteral("Num"));
    out.columns << kHeading << kNameHeading << kNumHeading;
    const QString headingFront = s.schoolYear + s.gradeName;
    while (q.step()) {
        QVariantList row;
        row.reserve(out.columns.size());
        for (int i = 0; i < q.columnCount(); ++i)
            row << q.value(i);
        const QVariant cls = clsColumn >= 0 ? row[clsColumn] : QVariant();
        // A student without a class (none, or 0) is of the grade alone.
        const int clsNumber = listedClass(cls);
        row << headingFront + (clsNumber >= 1 ? QString::number(clsNumber) + QStringLiteral("班") : QString());
        row << (nameColumn >= 0 ? row[nameColumn].toString() : QString()) + QStringLiteral("成绩报送单");
        row << (numColumn >= 0 ? row[numColumn].toString() : QString()) + QStringLiteral("号");
        out.rows.push_back(std::move(row));
    }
    return out;
}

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
    const qint16 g = getGcode(s.gradeName);

    addPageFrame(rpt, s, QStringLiteral("(表二十六.样式①)"), {});
    progress.setValue(100);
    rpt.Detail().ColumnCount = 1;

    // Column j of exam suffix k: a subject, then total, grade rank, class rank.
    const auto examColumn = [&](int j, int k) {
        if (j < x.subjects.size())
            return moreSrSubjectColumn(x.subjects[j], k);
        if (j == x.subjects.size())
            return moreSrTotalColumn(k);
        if (j == x.subjects.size() + 1)
            return moreSrGradeRankColumn(k);
        return moreSrClassRankColumn(k);
    };
    // Only the columns the cards show (and the class of the heading); one
    // the table lacks prints blank, as it always did.
    QStringList wanted{QStringLiteral("cls"), QStringLiteral("Num"), QStringLiteral("stname")};
    for (int c : printed)
        for (int j = 0; j < N; ++j)
            wanted << examColumn(j, c + 1);
    CardRows cards = cardRows(s, x, g, wanted);
    const QStringList &columns = cards.columns;
    std::vector<QVariantList> &rows = cards.rows;
    // A score prints as the number it reads ("８．５Ｅ１" as 85), as in the
    // score lists, before the lines are measured: no stored form changes a
    // card or the cards beside it.
    for (int c : printed)
        for (int j = 0; j < x.subjects.size(); ++j)
            if (const int at = int(columns.indexOf(examColumn(j, c + 1))); at >= 0)
                for (QVariantList &row : rows)
                    row[at] = printedScore(row[at]);
    // An exam's line is as tall as its values need at the smallest size
    // (a stored text of ten characters takes two lines in a narrow column).
    const CellStyle data = CellStyle::of(s.dataStyle);
    RowsNeed need;
    need.least = 280;
    for (const QVariantList &row : rows)
        for (int c : printed)
            for (int j = 0; j < N; ++j)
                if (const int at = int(columns.indexOf(examColumn(j, c + 1))); at >= 0)
                    need.note(data.font, row[at].toString(), CW);
    const double RH = std::ceil(need.least);
    const double FH = 280.0 + RH * R + 50;
    rpt.setRows(columns, std::move(rows));

    const CanvasTable d(rpt.Detail());
    const CellStyle sub = CellStyle::of(s.subTitleStyle);
    const CellStyle subRight = CellStyle(sub).aligned(CanvasAlign::Right);
    const CellStyle subLeft = CellStyle(sub).aligned(CanvasAlign::Left);
    d.field(kHeading, 100, 100, PW / 2, 280, subRight);
    d.field(kNumHeading, PW / 2 + 100, 100, 840, 280, subLeft);
    d.field(kNameHeading, PW / 2 + 940, 100, PW / 2 - 840, 280, subLeft);

    // The name keeps clear of the frame's stroke down its left side.
    double frameAir = 20;
    if (!s.omitFrameShape)
        frameAir += d.box(100, 520, PW, FH, RuleStyle::of(s.outerLineStyle)).LineWeight * TwipsPerLineWeight / 2;
    const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
    d.rule(120, 800, PW + 50, 800, inner);
    d.rule(1240, 540, 1240, 490 + FH, inner);
    // The captions sit between the column rules, as the values under them.
    const CellStyle caption = CellStyle(data).betweenRules();
    d.cell(QStringLiteral("姓名"), 100, 550, 1120, 280, caption);
    d.rule(2920, 540, 2920, 490 + FH, inner);
    d.cell(QStringLiteral("考试类型"), 1220, 550, 1680, 280, caption);
    const QStringList tail{QStringLiteral("总分"), QStringLiteral("段名"), QStringLiteral("班名")};
    for (int j = 0; j < N; ++j) {
        const double left = 2920 + j * double(CW);
        d.cell(j < x.subjects.size() ? x.subjects[j] : tail[j - x.subjects.size()], left, 550, CW, 280, caption);
        d.rule(left, 540, left, 490 + FH, inner);
    }
    d.field(QStringLiteral("stname"), 100 + frameAir, 780, 1120 - frameAir, FH - 280, data);

    for (int r = 0; r < R; ++r) {
        const int c = printed[size_t(r)];
        const int k = c + 1; // a line is bound to its exam's own suffix
        const double top = 800 + RH * r;
        d.rule(1240, top, PW, top, RuleStyle::canvasDefault());
        // Lines grown for long values are ruled close: their texts keep
        // between the rules.
        const double y = RH > 280 ? top : top + 20, lineH = RH > 280 ? RH : 280;
        d.cell(x.exams[size_t(c)].xueqi + x.exams[size_t(c)].testt, 1240, y, 1680, lineH, data);
        for (int j = 0; j < N; ++j)
            d.field(examColumn(j, k), 2920 + j * double(CW), y, CW, lineH, CellStyle(data).betweenRules());
    }
    progress.setValue(0);
}
