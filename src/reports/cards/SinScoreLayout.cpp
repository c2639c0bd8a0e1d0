// The single-exam report card: one framed card per score row of the exam,
// in as many card columns as the printable width holds.
#include "CardLayouts.h"
#include "CardWorking.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "platform/base/AppError.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"

#include <cmath>


SinCardSizes sinCardSizes(int subjectCount, double printWidth)
{
    SinCardSizes z;
    z.rows = std::max(1, (subjectCount + 1) / 2);
    z.rowHeight = 2240.0f / float(z.rows);
    z.columns = std::max(1, int(std::floor(printWidth / kSinCardWidth)));
    return z;
}

void buildSinScoreRpt(ReportCanvas &rpt, const RptSettings &s, const SinScoreExtras &x, const Progress &progress)
{
    if (x.subjects.isEmpty())
        throw AppError(QStringLiteral("请您选定科目!"));
    // The card's frame ends 5880 twips right of its column's edge whatever
    // the paper: a page narrower than that between its margins is refused,
    // as every table too wide for its page is, before anything is laid out.
    checkPrintArea(s, {kSinCardWidth - 200, 0, QStringLiteral("一张成绩报送单")});
    const int n = int(x.subjects.size());
    const SinCardSizes z = sinCardSizes(n, s.printWidth);
    const double h = z.rowHeight;
    const Exam exam = s.exam();

    addPageFrame(rpt, s, QStringLiteral("(表二十四.样式①)"), progress);
    progress.setValue(100);
    rpt.Detail().ColumnCount = z.columns;

    // The rows, with the working total and ranks put in when asked; the
    // stored ones are left as they are.
    QStringList columns{QStringLiteral("stname")};
    columns += x.subjects;
    columns << QStringLiteral("总分") << QStringLiteral("年段名次") << QStringLiteral("班级名次");
    ExamRows where(exam);
    QString order;
    // 0班 is the students without a class (stored with none, or 0).
    if (x.cls >= 0) {
        where.inClasses({x.cls});
        order = QStringLiteral("[Num]");
    } else {
        where.outsideClasses(x.unticked);
        order = QStringLiteral("[cls],[num]");
    }
    ScoreRowsRead rows = readScoreRows(columns, where.where, where.params, order);
    if (x.calcAgain)
        rows.apply(cardWorkingValues(exam, x.subjects, x.ticked, x.unticked, s.stsFanWei));
    // A score prints as the number it reads ("８．５Ｅ１" as 85), as in the
    // score lists: no stored form changes a card or the cards beside it.
    for (const QString &subject : x.subjects)
        if (const int at = rows.column(subject); at >= 0)
            for (QVariantList &row : rows.rows)
                row[at] = printedScore(row[at]);
    rpt.setRows(rows.columns, std::move(rows.rows));

    const CanvasTable d(rpt.Detail());
    if (!s.omitFrameShape) {
        const RuleStyle inner = RuleStyle::of(s.innerLineStyle);
        d.box(280, 380, 5600, 3360, RuleStyle::of(s.outerLineStyle));
        d.rule(300, 940, 5860, 940, inner);
        d.rule(300, 3180, 5860, 3180, inner);
        d.rule(3100, 940, 3100, 3710, inner);
        for (int k = 1; k <= z.rows; ++k)
            d.rule(300, 940 + k * h, 5860, 940 + k * h, inner);
    }

    const CellStyle data = CellStyle::of(s.dataStyle);
    auto aligned = [&](CanvasAlign a) { return CellStyle(data).aligned(a); };
    const CellStyle right = aligned(CanvasAlign::Right), left = aligned(CanvasAlign::Left);
    d.field(QStringLiteral("stname"), 300, 430, 0.3 * 5600, 280, right);
    d.cell(QStringLiteral("同学  你") + s.schoolYear + s.semester, 0.3 * 5600 + 300, 430, 0.7 * 5600, 280, left);
    d.cell(s.examType + QStringLiteral("成绩为:"), 300, 680, 5600, 280, data);
    progress.setValue(100);

    // Each subject's row ends at the rule under it, 20 twips above where
    // the next starts: many subjects make the rows low, and a caption set
    // to the row's full height would run into that rule.
    // A score is a stored text (up to ten characters): its box keeps the
    // air to the rule after it, the second one to the frame's inner edge,
    // and the canvas sets a long one smaller within that.
    for (int i = 0; i < n; ++i) {
        const bool first = i % 2 == 0;
        const double top = 960 + (i / 2) * h;
        d.cell(x.subjects[i], first ? 300 : 3100, top, 1400, h - 20, CellStyle(right).betweenRules());
        d.field(x.subjects[i], first ? 1700 : 4500, top, first ? 1400 : 5860 - 4500, h - 20,
                CellStyle(left).betweenRules());
    }

    d.cell(QStringLiteral("总分"), 300, 3180, 1400, 560, right);
    d.field(QStringLiteral("总分"), 1700, 3180, 1400, 560, left);
    // Each rank's caption ends where its value begins, so that a larger
    // face does not run the caption into the rank.
    d.cell(QStringLiteral("年段名"), 3130, 3180, 3970 - 3130, 560, data);
    d.field(QStringLiteral("年段名次"), 3970, 3180, 560, 560, left);
    d.cell(QStringLiteral("班级名"), 4530, 3180, 5110 - 4530, 560, data);
    d.field(QStringLiteral("班级名次"), 5110, 3180, 560, 560, right);
    progress.setValue(0);
}
