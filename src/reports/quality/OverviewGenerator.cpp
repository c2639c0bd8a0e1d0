#include "OverviewGenerator.h"
#include "TableCells.h"
#include "reports/framework/ReportTitles.h"

#include "core/RankQueries.h"
#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/base/AppError.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/NumberFormat.h"
#include "reports/framework/StatsCounts.h"
#include "reports/framework/StatsData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QString kTotal = QStringLiteral("总分");
const QString kRate = QStringLiteral("#0.00");

void copyText(CanvasLabel &l, const RptTextStyle &style)
{
    l.Font = style.font;
    l.ForeColor = style.color;
}

QString countText(qint64 n)
{
    return QString::number(n);
}

} // namespace

float segmentLowerEnd(const QString &startText, bool bottom, bool inPoints, float maxs)
{
    if (bottom)
        return kBottomBand;
    if (inPoints)
        return startText.toFloat();
    return float(startText.toDouble() * double(maxs) / 100.0);
}

QVector<qint32> segmentCounts(const Exam &exam, int cls, const QString &field, const SegmentTable &segments,
                              bool inPoints, float maxs)
{
    QVector<float> ends;
    QVector<bool> printed;
    for (size_t g = 0; g < segments.size(); ++g)
        if (segments[g].defined()) {
            ends << segmentLowerEnd(singleText(segments[g].start), segments[g].end == -2, inPoints, maxs);
            printed << segments[g].shown;
        }
    const QVector<qint32> all = countBandsInCls(exam, cls, field, ends);
    QVector<qint32> out;
    for (qsizetype g = 0; g < all.size(); ++g)
        if (printed[g])
            out << all[g];
    return out;
}

QString segmentCaption(const QString &startText, const QString &endText, bool inPoints)
{
    const QString unit = inPoints ? QStringLiteral("分") : QStringLiteral("%");
    const float end = endText.toFloat();
    return end == 0    ? startText + unit + QStringLiteral("以上")
           : end == -2 ? startText + unit + QStringLiteral("以下")
                       : startText + QStringLiteral("～") + endText + unit;
}

QString overviewClassLabel(int cls, bool chinese)
{
    return (chinese ? getChineseNum(cls) : QString::number(cls)) + QStringLiteral("班");
}

QString overviewRate(qint64 count, qint64 divisor)
{
    if (divisor == 0)
        return formatNum(0.0, kRate);
    return formatNum(double(checked32(count * 100)) / double(divisor), kRate);
}

QString overviewAverage(float sum, qint64 divisor)
{
    if (divisor == 0)
        return formatNum(0.0, kRate);
    return formatNum(double(sum) / double(divisor), kRate);
}

void buildOverview(OverviewForm form, ReportCanvas &rpt, const RptSettings &s, const QualityExtras &x,
                   const Progress &progress)
{
    const bool cross = form == OverviewForm::Cross;
    const Exam exam = s.exam();
    const QVector<qint16> &classes = s.classes;
    const QStringList &subjects = s.subjects;
    if (classes.isEmpty() || subjects.isEmpty())
        throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));

    // ---- set-up ----
    const float W = s.printWidth, H = s.printHeight;
    const int N = int(classes.size()), S = int(subjects.size());
    const float C = (W - 2070.0f) / float(N + 1);
    QStringList segStart, segEnd; // fenShuDuanText
    for (const SegmentRow &row : x.segments)
        if (row.used()) {
            segStart << singleText(row.start);
            segEnd << singleText(row.end);
        }
    const int G = int(segStart.size());

    // The subject teachers, read once: their names set the rows' height.
    std::vector<QStringList> teachers(static_cast<size_t>(N));
    for (int c = 0; c < N; ++c)
        for (const QString &X : subjects)
            teachers[size_t(c)] << getSubTeacherOfCls(exam.year, exam.grade, classes[c], X);
    const QString countSuffix = x.asCounts ? QStringLiteral("人数") : QStringLiteral("率%");
    QStringList abcdeNames;
    getABCDENames(abcdeNames);
    while (abcdeNames.size() < 4)
        abcdeNames << QString();
    const QString rowCaptions[3] = {QStringLiteral("到考人数"), QStringLiteral("科任老师"), QStringLiteral("平均分")};

    // Subject blocks whose rows come out lower than their texts at the
    // smallest size continue on further pages, a few blocks to a page, the
    // head and failed-subject rows repeated on each.
    const CanvasFont headFont = s.headerStyle.font, dataFont = s.dataStyle.font,
                     cellFont = cellStyle(s.dataStyle, true, CanvasAlign::Center).font;
    RowsNeed need;
    for (const QString &X : subjects)
        need.note(headFont, getVerticalText(X), 600, G + 7);
    for (int r = 0; r < 7; ++r)
        need.note(cellFont, r < 3 ? rowCaptions[r] : abcdeNames[r - 3] + countSuffix, 1470);
    if (G > 0)
        need.note(dataFont, getVerticalText(QStringLiteral("分数段")), 600, G);
    for (int seg = 0; seg < G; ++seg)
        need.note(cellFont, segmentCaption(segStart[seg], segEnd[seg], x.inPoints), 870);
    need.note(cellFont, QStringLiteral("100.00"), C);
    for (const QStringList &names : teachers)
        for (const QString &name : names)
            need.note(cellFont, name, C);
    const float blocks = H - 3360.0f;
    int perPage = S;
    if (need.least > blocks / float(S) / float(G + 7) + 0.5f)
        perPage = TableRows::fitTo(S, blocks / float(S), 3360, H, need.least * (G + 7)).rowsPerPage;
    const int pages = (S + perPage - 1) / perPage;
    const float B = blocks / float(perPage);
    const float R = B / float(G + 7);
    const double span = H + 200; // the detail's stretch per page

    // Per class (and subject, and segment): what the grade column adds up.
    std::vector<qint32> clsStuCount(size_t(N), 0);
    const size_t cs = size_t(N) * size_t(S);
    std::vector<qint32> clsDaoKaoCount(cs, 0), clsEsCount(cs, 0), clsLiangCount(cs, 0), clsJigeCount(cs, 0),
        clsLowsCount(cs, 0);
    std::vector<float> clsScoreSum(cs, 0);
    std::vector<qint32> clsFenShuDuanCount(size_t(G) * cs, 0);
    std::vector<qint32> clsFailureCount(size_t(4) * size_t(N), 0);
    auto at = [S](int c, int k) { return size_t(c) * size_t(S) + size_t(k); };
    auto segAt = [N, S](int seg, int k, int c) { return (size_t(seg) * size_t(S) + size_t(k)) * size_t(N) + size_t(c); };

    const bool fourthLevelAbove = abcdeNames[3] != QStringLiteral("低分");

    progress.setVisible(true);
    const bool again = s.calcAgain;
    // Recounted failed subjects are this output's own: the stored counts
    // stay as they are.
    std::unique_ptr<stats::WorkingField> failures;
    if (again) {
        // The total is a block of the table, never a failed subject.
        QStringList failureSubjects;
        for (const QString &subject : subjects)
            if (subject != kTotal)
                failureSubjects << subject;
        failures = std::make_unique<stats::WorkingField>(exam, QStringLiteral("FailureSubs"),
                                                         workingFailureSubs(exam, failureSubjects));
    }

    // ---- page header and footer ----
    const double hh = s.headerHeight, fh = s.footerHeight;
    CanvasSection &header = rpt.PageHeader();
    CanvasSection &footer = rpt.PageFooter();
    CanvasSection &detail = rpt.Detail();
    const CanvasTable table(detail);
    header.Height = hh * TwipsPerCm;

    CanvasLabel &title = header.addLabel(cross ? QString() : QStringLiteral("mainTitle"));
    title.Alignment = CanvasAlign::Center;
    title.VerticalAlignment = CanvasVAlign::Middle;
    title.Top = 0;
    title.Left = 100;
    title.Width = W;
    // The date keeps the subtitle's line even without a subtitle, so the
    // title never takes the whole header and runs into it.
    const bool dateLine = header.field(QStringLiteral("fldDate")) != nullptr;
    title.Height = s.subTitleStyle.text.isEmpty() && !dateLine ? hh * TwipsPerCm : hh * 0.6 * TwipsPerCm;
    copyText(title, s.titleStyle);
    title.Caption = loadSchool().name + s.titleStyle.text;

    CanvasLabel &sub = header.addLabel(QStringLiteral("FuTitle"));
    sub.Alignment = CanvasAlign::Center;
    sub.VerticalAlignment = CanvasVAlign::Middle;
    sub.Top = hh * 0.6 * TwipsPerCm;
    sub.Left = 100;
    sub.Width = W;
    sub.Height = hh * 0.4 * TwipsPerCm;
    copyText(sub, s.subTitleStyle);
    sub.Caption = s.subTitleStyle.text;

    // The date shares the subtitle's line, at its right end.
    if (CanvasField *date = header.field(QStringLiteral("fldDate"))) {
        date->Top = sub.Top;
        date->Left = sub.Left;
        date->Height = sub.Height;
        date->Width = sub.Width;
        date->Alignment = CanvasAlign::Right;
        date->VerticalAlignment = CanvasVAlign::Middle;
        copyText(*date, s.subTitleStyle);
    }

    if (s.printFootnote) {
        CanvasLabel &note = footer.addLabel(QStringLiteral("footernote"));
        note.Alignment = CanvasAlign::Left;
        note.VerticalAlignment = CanvasVAlign::Top;
        note.Top = 0;
        note.Left = 100;
        note.Width = W;
        note.Height = fh * TwipsPerCm;
        copyText(note, s.footnoteStyle);
        note.Caption = s.footnoteStyle.text;
    }

    CanvasLabel *yema;
    if (s.pageNoPos == 1) {
        yema = &footer.addLabel(QStringLiteral("Yema"));
        yema->Top = 0;
        yema->VerticalAlignment = CanvasVAlign::Top;
        yema->Height = fh * TwipsPerCm;
        copyText(*yema, s.footnoteStyle);
    } else {
        yema = &rpt.Sections(QStringLiteral("Pageheader")).addLabel(QStringLiteral("Yema"));
        yema->Top = hh * 0.6 * TwipsPerCm;
        yema->VerticalAlignment = CanvasVAlign::Middle;
        yema->Height = hh * 0.4 * TwipsPerCm;
        copyText(*yema, s.subTitleStyle);
    }
    if (s.pageNoAlign == 0)
        yema->Alignment = CanvasAlign::Left;
    else if (s.pageNoAlign == 1)
        yema->Alignment = CanvasAlign::Center;
    else if (s.pageNoAlign == 2)
        yema->Alignment = CanvasAlign::Right;
    yema->Left = 100;
    yema->Width = W;
    yema->Caption = cross ? QStringLiteral("(表七.样式①)共 1 页") : QStringLiteral("(表七.样式②)共 1 页");

    // ---- outer frame and rulings ----
    const RptLineStyle &inner = s.innerLineStyle;
    if (!s.omitFrameShape) {
        addFrameShape(rpt, s);
        addInnerLine(detail, inner, 115, 380, W + 85, 380, QStringLiteral("lneTop"));
        if (again)
            progress.setValue(61);
        for (int k = 2; k <= 4; ++k)
            addInnerLine(detail, inner, 115, k * 280 + 100, W + 85, k * 280 + 100);
        for (int k = 1; k <= 7; ++k)
            addInnerLine(detail, inner, 115, (H + 100) - k * 280, W + 85, (H + 100) - k * 280);
        if (again)
            progress.setValue(62);
        addInnerLine(detail, inner, 115, H - 2140, W + 85, H - 2140, QStringLiteral("lneBottom"));
        addInnerLine(detail, inner, 2170, 110, 2170, 110 + H - 25, QStringLiteral("lneleft"));
        addInnerLine(detail, inner, 700, 1220, 700, 1220 + H - 3360 - 10, QStringLiteral("lneinnerleft"));
    }

    // Positions are read back from the rulings, as the grid is fixed by them.
    const CanvasLine *lneleft = detail.line(QStringLiteral("lneleft"));
    const CanvasLine *lneTop = detail.line(QStringLiteral("lnetop"));
    const double left0 = lneleft ? lneleft->X1 : 2170, top0 = lneleft ? lneleft->Y1 : 110;
    const double bottom0 = lneleft ? lneleft->Y2 : H + 85, headTop = lneTop ? lneTop->Y1 : 380;

    // ---- head rows and failed-subject labels ----
    const RptTextStyle &head = s.headerStyle, &data = s.dataStyle;
    table.cell(s.gradeName, left0, top0, W - 2070, 280, cellStyle(head, false, CanvasAlign::Center));
    if (again)
        progress.setValue(63);
    const char16_t *const headCaptions[4] = {u"年  级", u"班  级", u"班主任", u"班生数"};
    for (int r = 0; r < 4; ++r)
        table.cell(QString::fromUtf16(headCaptions[r]), left0 - 2070, top0 + r * 280, 2070, 280, cellStyle(head, false, CanvasAlign::Center));
    if (again)
        progress.setValue(64);
    for (int j = 1; j <= 8; ++j)
        table.cell(getFailureItemName(j), left0 - 2070, bottom0 - j * 280, 2070, 280, cellStyle(head, true, CanvasAlign::Left));
    if (again)
        progress.setValue(65);
    table.cell(QStringLiteral("合计"), double(N) * C + 2170, 380, C, 280, cellStyle(data, true, CanvasAlign::Center));
    if (again)
        progress.setValue(66);

    auto T = [&](int k) { return float((k - 1) / perPage * span) + 1220.0f + float((k - 1) % perPage) * B; };

    // ---- the column loop ----
    for (int i = 1; i <= N + 1; ++i) {
        progress.setValue(again ? 66 + 30.0 * i / (N + 1) : 100.0 * i / (N + 1));
        const double colLeft = left0 + double(i - 1) * C;
        auto bodyCell = [&](double top, double height, const QString &caption) {
            table.cell(caption, colLeft, top, C, height, cellStyle(data, true, CanvasAlign::Center));
        };
        // The failed-subject cells, rate before count (item j odd: rate).
        auto failedCells = [&](auto countOf, qint64 divisor) {
            for (int j = 1; j <= 8; ++j) {
                const int n = 3 - (j - 1) / 2;
                const qint64 count = countOf(n);
                bodyCell(bottom0 - j * 280, 280, j % 2 ? overviewRate(count, divisor) : countText(count));
            }
        };

        if (i <= N) {
            const int c = i - 1;
            const int K = classes[c];
            addInnerLine(detail, inner, left0 + double(i) * C, headTop, left0 + double(i) * C, bottom0);
            bodyCell(headTop, 280, overviewClassLabel(K, s.chineseClsName));
            table.cell(getBanZhurenOfCls(exam.year, exam.grade, K), colLeft, headTop + 280, C, 280,
                       cellStyle(data, true, CanvasAlign::Center).keptWhole());
            clsStuCount[size_t(c)] = countTongjiStudents(exam, K, QString());
            bodyCell(headTop + 560, 280, countText(clsStuCount[size_t(c)]));

            for (int n = 0; n <= 3; ++n)
                clsFailureCount[size_t(n) * size_t(N) + size_t(c)] = countFailureSubsInCls(exam, K, n);
            failedCells([&](int n) { return qint64(clsFailureCount[size_t(n) * size_t(N) + size_t(c)]); },
                        clsStuCount[size_t(c)]);

            for (int k = 1; k <= S; ++k) {
                const QString &X = subjects[k - 1];
                const SubDim d = getSubDim(exam.year, exam.grade, X);
                const size_t a = at(c, k - 1);
                const qint32 A = countScoredStudents(exam, K, X);
                clsDaoKaoCount[a] = A;
                bodyCell(T(k), R, countText(A));
                table.cell(teachers[size_t(c)][k - 1], colLeft, T(k) + R, C, R,
                           cellStyle(data, true, CanvasAlign::Center).keptWhole());
                clsScoreSum[a] = sumSubScores(exam, K, X);
                bodyCell(T(k) + 2 * R, R, overviewAverage(clsScoreSum[a], A));
                clsEsCount[a] = countEsInCls(exam, K, X, d.es);
                if (cross) {
                    clsLiangCount[a] = countLiangInCls(exam, K, X, d.liang);
                    clsJigeCount[a] = countJigeInCls(exam, K, X, d.jige);
                    clsLowsCount[a] = countLowsInCls(exam, K, X, d.lows, fourthLevelAbove);
                } else {
                    clsLiangCount[a] = countLiangBandInCls(exam, K, X, d.liang, d.es);
                    clsJigeCount[a] = countJigeBandInCls(exam, K, X, d.jige, d.liang);
                    clsLowsCount[a] = countLowsBandInCls(exam, K, X, d.lows, d.jige, fourthLevelAbove);
                }
                const qint32 levels[4] = {clsEsCount[a], clsLiangCount[a], clsJigeCount[a], clsLowsCount[a]};
                for (int r = 0; r < 4; ++r)
                    bodyCell(T(k) + (3 + r) * R, R, x.asCounts ? countText(levels[r]) : overviewRate(levels[r], A));
                const QVector<qint32> inSegments =
                    segmentCounts(exam, K, X, x.segments, x.inPoints, d.maxs);
                for (int seg = 0; seg < G; ++seg) {
                    const qint32 z = inSegments[seg];
                    clsFenShuDuanCount[segAt(seg, k - 1, c)] = z;
                    bodyCell(T(k) + (7 + seg) * R, R, countText(z));
                }
            }
            continue;
        }

        // The grade column: sums of what the classes kept, no query.
        qint64 sizeSum = 0;
        for (qint32 n : clsStuCount)
            sizeSum += n;
        bodyCell(940, 280, countText(checked32(sizeSum)));
        failedCells(
            [&](int n) {
                qint64 t = 0;
                for (int c = 0; c < N; ++c)
                    t += clsFailureCount[size_t(n) * size_t(N) + size_t(c)];
                return qint64(checked32(t));
            },
            sizeSum);

        for (int k = 1; k <= S; ++k) {
            const float top = T(k);
            if (k < S && k % perPage != 0)
                addInnerLine(detail, inner, 110, top + B, W + 85, top + B);
            table.cell(getVerticalText(subjects[k - 1]), 100, top, 600, B, cellStyle(head, false, CanvasAlign::Center));

            qint64 AG = 0, levelSum[4] = {0, 0, 0, 0};
            float scoreSum = 0;
            for (int c = 0; c < N; ++c) {
                const size_t a = at(c, k - 1);
                AG += clsDaoKaoCount[a];
                scoreSum += clsScoreSum[a];
                levelSum[0] += clsEsCount[a];
                levelSum[1] += clsLiangCount[a];
                levelSum[2] += clsJigeCount[a];
                levelSum[3] += clsLowsCount[a];
            }
            checked32(AG);
            for (int r = 1; r <= 7; ++r) {
                addInnerLine(detail, inner, 700, top + r * R, W + 85, top + r * R);
                const QString caption = r <= 3 ? rowCaptions[r - 1] : abcdeNames[r - 4] + countSuffix;
                table.cell(caption, 700, top + (r - 1) * R, 1470, R, cellStyle(data, true, CanvasAlign::Center));
                QString figure;
                if (r == 1)
                    figure = countText(AG);
                else if (r == 3)
                    figure = overviewAverage(scoreSum, AG);
                else if (r >= 4) {
                    const qint64 n = checked32(levelSum[r - 4]);
                    figure = x.asCounts ? countText(n) : overviewRate(n, AG);
                }
                bodyCell(top + (r - 1) * R, R, figure);
            }
            addInnerLine(detail, inner, 1300, top + 7 * R, 1300, top + (7 + G) * R);
            table.cell(getVerticalText(QStringLiteral("分数段")), 700, top + 7 * R, 600, G * R, cellStyle(data, false, CanvasAlign::Center));
            for (int seg = 1; seg <= G; ++seg) {
                if (seg < G)
                    addInnerLine(detail, inner, 1300, top + (7 + seg) * R, W + 85, top + (7 + seg) * R);
                table.cell(segmentCaption(segStart[seg - 1], segEnd[seg - 1], x.inPoints), 1300, top + (6 + seg) * R, 870, R, cellStyle(data, true, CanvasAlign::Center));
                qint64 z = 0;
                for (int c = 0; c < N; ++c)
                    z += clsFenShuDuanCount[segAt(seg - 1, k - 1, c)];
                bodyCell(top + (6 + seg) * R, R, countText(checked32(z)));
            }
        }
    }
    if (pages > 1) {
        repeatHeadAndFoot(table, pages, span, 1220, blocks);
        tagPageCount(rpt, pages);
    }
    progress.setValue(0);
}
