#include "ScoreList.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/Ranking.h"
#include "core/References.h"
#include "core/SchoolRecord.h"
#include "core/TextRoutines.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "reports/framework/ReportTitles.h"

#include <algorithm>

namespace {

const QString kNumberItem = QStringLiteral("编号");

void setText(CanvasLabel &l, const RptTextStyle &style)
{
    l.Font = style.font;
    l.ForeColor = style.color;
}

void setLine(CanvasLine &l, const RptLineStyle &style, double extraWeight = 0)
{
    l.LineStyle = CanvasLineStyle(style.style);
    l.LineWeight = style.width + extraWeight;
    l.LineColor = style.color;
}

CanvasLine &rule(CanvasSection &section, double x1, double x2, double y, const RptLineStyle &style,
                 double extraWeight = 0)
{
    CanvasLine &l = section.addLine();
    l.X1 = x1;
    l.X2 = x2;
    l.Y1 = l.Y2 = y;
    setLine(l, style, extraWeight);
    return l;
}

CanvasLabel &cell(CanvasLabel &l, double left, double top, double width, const RptTextStyle &style)
{
    l.Left = left;
    l.Top = top;
    l.Width = width;
    l.Height = 280;
    l.Alignment = CanvasAlign::Center;
    l.VerticalAlignment = CanvasVAlign::Middle;
    setText(l, style);
    return l;
}

} // namespace

void layoutScoreListFrame(ReportCanvas &rpt, const RptSettings &s, const QString &code, int cols,
                          const Progress &progress, double framed)
{
    addPageFrame(rpt, s, code, {});
    progress.setValue(10);
    rpt.Detail().ColumnCount = cols;
    progress.setValue(framed);
}

namespace {

QString fieldOf(const QString &caption)
{
    return getFieldOfCaption(caption);
}

} // namespace

QString scoreListCode(ScoreListKind kind, ScoreListStyle style)
{
    const QString table = kind == ScoreListKind::List ? QStringLiteral("表一") : QStringLiteral("表二");
    const QString shape = style == ScoreListStyle::Lines ? QStringLiteral("样式①") : QStringLiteral("样式②");
    return QLatin1Char('(') + table + QLatin1Char('.') + shape + QLatin1Char(')');
}

void recalcScoreListTotals(const RptSettings &s, const ScoreListExtras &x, const Progress &progress,
                           double progressFrom, double progressSpan)
{
    // Progress of a part of the work, given as a part of 30 .. 90.
    auto at = [&](double v) { return progressFrom + (v - 30) * progressSpan / 60; };
    const Exam exam = s.exam();
    const QStringList &subjects = s.subjects;
    const RankStyle style = x.consecutiveRanks ? RankStyle::Dense : RankStyle::Competition;
    const int scope = s.stsFanWei;
    const QVector<qint16> &classes = s.classes;
    const int n = std::max<int>(1, int(classes.size()));

    Transaction t(gDB);
    auto rankTotal = [&](const QString &total, const QString &classRank, const QString &gradeRank, double base,
                         double span) {
        for (int i = 0; i < classes.size(); ++i) {
            progress.setValue(at(i * span / n + base));
            calcMingci(style, exam, total, subjects, s.unselClasses, classes[i], QString(), classRank, true, scope);
        }
        calcMingci(style, exam, total, subjects, s.unselClasses, 0, gradeRank, QString(), true, scope);
    };

    if (!x.showZFOneTwo) {
        calcZongFen(exam, QStringLiteral("总分"), subjects, s.useDiscount, false, false);
        progress.setValue(at(30));
        rankTotal(QStringLiteral("总分"), QStringLiteral("班级名次"), QStringLiteral("年段名次"), 30, 60);
    } else {
        // Only the two extra totals and their ranks: 总分, 班级名次 and
        // 年段名次 stay as stored.
        QString zf1, zf2;
        if (getZFOneTwoSubs(zf1, zf2, s.gradeName)) {
            auto composed = [&](const QString &composition) {
                QStringList in;
                return filterArrayByText(in, subjects, composition) ? in : subjects;
            };
            calcZongFen(exam, QStringLiteral("总分一"), composed(zf1), s.useDiscount, false, false);
            rankTotal(QStringLiteral("总分一"), QStringLiteral("班名一"), QStringLiteral("段名一"), 30, 30);
            calcZongFen(exam, QStringLiteral("总分二"), composed(zf2), s.useDiscount, false, false);
            rankTotal(QStringLiteral("总分二"), QStringLiteral("班名二"), QStringLiteral("段名二"), 60, 30);
        } else {
            calcZongFen(exam, QStringLiteral("总分一"), subjects, s.useDiscount, false, false);
            calcZongFen(exam, QStringLiteral("总分二"), subjects, s.useDiscount, false, false);
            for (int i = 0; i < classes.size(); ++i) {
                progress.setValue(at(i * 60.0 / n + 30));
                calcMingci(style, exam, QStringLiteral("总分一"), subjects, s.unselClasses, classes[i], QString(),
                           QStringLiteral("班名一"), true, scope);
                calcMingci(style, exam, QStringLiteral("总分二"), subjects, s.unselClasses, classes[i], QString(),
                           QStringLiteral("班名二"), true, scope);
            }
            calcMingci(style, exam, QStringLiteral("总分一"), subjects, s.unselClasses, 0,
                       QStringLiteral("段名一"), QString(), true, scope);
            calcMingci(style, exam, QStringLiteral("总分二"), subjects, s.unselClasses, 0,
                       QStringLiteral("段名二"), QString(), true, scope);
        }
    }
    t.commit();
}

ScoreListRows selectScoreListRows(const RptSettings &s, const ScoreListExtras &x, const QString &table)
{
    ScoreListRows out;
    for (const QString &caption : x.selCols) {
        const QString field = fieldOf(caption);
        if (!out.columns.contains(field, Qt::CaseInsensitive))
            out.columns << field;
    }
    const QString sortItem = x.sortItem.isEmpty() ? kNumberItem : x.sortItem;
    const QString sortField = fieldOf(sortItem);
    requireColumns(table, QStringList(out.columns) << sortField);

    ExamRows rows(s.exam());
    rows.and_(QStringLiteral("[blnTongji]=?"), {1});
    const int scopeClass = getClsFromLabel(x.clsScope);
    if (scopeClass < 1) {
        for (qint16 c : s.unselClasses)
            rows.and_(QStringLiteral("[cls]<>?"), {int(c)});
    } else {
        rows.and_(QStringLiteral("[cls]=?"), {scopeClass});
    }
    const QString direction = x.sortAscending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    QString order = sortItem == kNumberItem ? QStringLiteral("[cls] ASC, ") : QString();
    order += quoteName(sortField) + direction + QStringLiteral(", rowid");

    QStringList select;
    for (const QString &c : out.columns)
        select << quoteName(c);
    Statement q(gDB, QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + quoteName(table) + QStringLiteral(" WHERE ")
                         + rows.where + QStringLiteral(" ORDER BY ") + order);
    q.bindAll(rows.params);
    const int width = int(out.columns.size());
    while (q.step()) {
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row.append(q.value(i));
        out.rows.push_back(std::move(row));
    }
    return out;
}

void buildScoreList(ReportCanvas &rpt, ScoreListKind kind, ScoreListStyle style, const RptSettings &s,
                    const ScoreListExtras &x, const Progress &progress, const ScoreListSource &source)
{
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    const bool strips = kind == ScoreListKind::Strips;
    const bool boxes = style == ScoreListStyle::Boxes;
    const int cols = std::max(1, x.colsPerPage);

    layoutScoreListFrame(rpt, s, source.code.isEmpty() ? scoreListCode(kind, style) : source.code, cols, progress,
                         source.framed);
    if (strips)
        rpt.Detail().Height *= std::max(1, x.rowSpacing);

    // The recompute and the rows it gives are one unit: a failure in either
    // leaves the stored totals and ranks as they were.
    Transaction t(gDB);
    if (s.calcAgain)
        recalcScoreListTotals(s, x, progress, source.recomputeFrom, source.recomputeSpan);
    if (source.rebuild)
        source.rebuild(progress);
    else
        progress.setValue(90);
    auto heading = [&](const QString &caption) { return source.heading ? source.heading(caption) : caption; };
    const double columnWidth = s.printWidth / cols;
    const double cellWidth = columnWidth / x.selCols.size();
    const int count = int(x.selCols.size());

    CanvasSection &header = rpt.PageHeader();
    CanvasSection &detail = rpt.Detail();
    double captionTop = header.Height;
    if (const CanvasField *date = header.field(QStringLiteral("fldDate")))
        captionTop = date->Top + date->Height;

    if (!strips) {
        if (!boxes && !s.omitFrameShape) {
            rule(header, 20, s.printWidth, captionTop + 280 - 10, s.outerLineStyle);
            rule(rpt.PageFooter(), 20, s.printWidth, 0, s.outerLineStyle);
        }
        for (int p = 1; p <= cols; ++p)
            for (int k = 0; k < count; ++k)
                cell(header.addLabel(), (p - 1) * columnWidth + k * cellWidth + 50, captionTop, cellWidth,
                     s.headerStyle)
                    .Caption = heading(x.selCols[k]);
    } else {
        for (int k = 0; k < count; ++k)
            cell(detail.addLabel(), k * cellWidth + 50, boxes ? 50 : 10, cellWidth, s.headerStyle).Caption =
                heading(x.selCols[k]);
    }
    if (!source.rebuild)
        progress.setValue(100);

    ScoreListRows rows = selectScoreListRows(s, x, source.table);
    t.commit();
    rpt.setRows(rows.columns, std::move(rows.rows));

    const double valueTop = strips ? (boxes ? 340 : 360) : 10;
    for (int k = 0; k < count; ++k) {
        CanvasField &f = detail.addField();
        cell(f, k * cellWidth, valueTop, cellWidth, s.dataStyle);
        f.DataField = fieldOf(x.selCols[k]);
        f.WordWrap = false;
    }

    if (!s.omitFrameShape) {
        if (!strips && !boxes) {
            rule(detail, 100, columnWidth - 80, 300, s.innerLineStyle);
        } else if (!strips) {
            CanvasShape &box = detail.addShape();
            box.Left = 50;
            box.Top = 20;
            box.Width = columnWidth - 10.0 * (cols - 1);
            box.Height = 280;
            box.LineStyle = CanvasLineStyle(s.innerLineStyle.style);
            box.LineWeight = s.innerLineStyle.width;
            box.LineColor = s.innerLineStyle.color;
        } else if (!boxes) {
            rule(detail, 100, columnWidth - 80, 5, s.outerLineStyle, 1);
            rule(detail, 100, columnWidth - 80, 300, s.innerLineStyle);
            rule(detail, 100, columnWidth - 80, 640, s.outerLineStyle, 1);
        } else {
            CanvasShape &frame = detail.addShape();
            frame.Left = 100;
            frame.Top = 5;
            frame.Width = columnWidth - 80;
            frame.Height = 644;
            frame.LineStyle = CanvasLineStyle(s.outerLineStyle.style);
            frame.LineWeight = s.outerLineStyle.width + 1;
            frame.LineColor = s.outerLineStyle.color;
            rule(detail, 120, columnWidth - 40, 300, s.innerLineStyle);
        }
    }
    progress.setValue(0);
}

void buildScoresRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x, const Progress &progress)
{
    buildScoreList(rpt, ScoreListKind::List, ScoreListStyle::Lines, s, x, progress);
}

void buildScoresRptEX(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x, const Progress &progress)
{
    buildScoreList(rpt, ScoreListKind::List, ScoreListStyle::Boxes, s, x, progress);
}

void buildScoresTiaoRpt(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x, const Progress &progress)
{
    buildScoreList(rpt, ScoreListKind::Strips, ScoreListStyle::Lines, s, x, progress);
}

void buildScoresTiaoRptEX(ReportCanvas &rpt, const RptSettings &s, const ScoreListExtras &x,
                          const Progress &progress)
{
    buildScoreList(rpt, ScoreListKind::Strips, ScoreListStyle::Boxes, s, x, progress);
}
