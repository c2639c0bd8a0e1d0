#include "TrackingReport.h"

#include "core/SchoolRecord.h"
#include "platform/base/AppError.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/document/DocTable.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"

#include <algorithm>
#include <cmath>

namespace {

// Ends the progress at 0 however the writer ends.
struct ProgressReset {
    const Progress &progress;
    ~ProgressReset() { progress.setValue(0); }
};

// The figure row of pair p (1 to 6 + segments) of a block: 到考人数, 平均分,
// the four levels, the segments; the teacher has a row of its own.
int figureRow(int p)
{
    return p == 1 ? 1 : p + 1;
}

} // namespace

DocxWriter trackingDocument(TrackingForm form, const RptSettings &s, const QualityTrackingExtras &x, const Progress &progress)
{
    const int N = int(s.classes.size()), S = int(s.subjects.size());
    if (N == 0 || S == 0)
        throw AppError(QStringLiteral("没有选定班级或科目，报表无法生成。"));
    const ProgressReset reset{progress};
    progress.setVisible(true);
    const TrackingFigures f =
        trackingFigures(s, x, form, [&](int j) { progress.setValue(trackingProgress(s, j, N + 1)); });
    progress.setValue(trackingProgress(s, N + 1, N + 1));

    DocxWriter doc;
    doc.setPage(docPage(s));
    DocFont titleFont = docFont(s.dataStyle);
    titleFont.color.clear();
    doc.addParagraph(loadSchool().name + s.titleStyle.text, titleFont, DocAlign::Center);
    doc.addParagraph(QStringLiteral("上次:(") + x.semesterEx + x.examTypeEx + QStringLiteral(")    本次:(") + s.semester +
                         s.examType + QStringLiteral(")"),
                     titleFont, DocAlign::Center);

    DocTable t(4 + 25 * S, N + 4, doc.textWidthCm());
    // Column widths in steps of 72 twips (1.27 mm), whole numbers in either
    // unit, so that a word processor finds the same grid in every row,
    // merged or not; the caption columns 0.7, 1.5 and 0.8 of a class column.
    const double unit = doc.textWidthCm() * TwipsPerCm / (N + 4);
    const double shares[3] = {0.7, 1.5, 0.8};
    for (int c = 0; c < N + 4; ++c)
        t.setColumnWidth(c, std::max(1.0, std::floor(unit * (c < 3 ? shares[c] : 1.0) / 72)) * 72 / TwipsPerCm);
    auto put = [&](int row, int column, const QString &text) {
        if (!text.isEmpty())
            t.cell(row - 1, column - 1).setText(text);
    };
    const int total = N + 4;
    t.merge(0, 3, 0, total - 1);
    put(1, 4, s.gradeName);
    const char16_t *const heads[4] = {u"年级", u"班级", u"班主任", u"班生数"};
    for (int r = 1; r <= 4; ++r) {
        t.merge(r - 1, 0, r - 1, 2);
        put(r, 1, QString::fromUtf16(heads[r - 1]));
    }
    for (int c = 0; c <= N; ++c) {
        put(2, 4 + c, f.classLabel(c));
        put(3, 4 + c, f.headTeacher(c));
        put(4, 4 + c, f.classSizeText(c));
    }
    for (int k = 0; k < S; ++k) {
        const int b = 25 * k;
        put(b + 5, 1, s.subjects[k]);
        put(b + 5, 2, QStringLiteral("科任老师"));
        for (int c = 0; c < N; ++c)
            put(b + 5, 4 + c, f.value(TrackingSide::This, c, k, 2));
        for (int p = 1; p <= 6 + f.segmentCount(); ++p) {
            const int upper = b + 4 + 2 * p, r = figureRow(p);
            put(upper, 2, f.rowCaption(r));
            put(upper, 3, QStringLiteral("上次"));
            put(upper + 1, 3, QStringLiteral("本次"));
            for (int c = 0; c <= N; ++c) {
                put(upper, 4 + c, f.value(TrackingSide::Compared, c, k, r));
                put(upper + 1, 4 + c, f.value(TrackingSide::This, c, k, r));
            }
        }
    }
    // Too many classes for the page's width: the table continues on
    // further pages by columns, its caption columns on each.
    addTableByColumns(doc, t, 3);
    return doc;
}

QString writeGenZongWord(const QString &file, const RptSettings &s, const QualityTrackingExtras &x, const Progress &progress)
{
    return trackingDocument(TrackingForm::Cross, s, x, progress).save(file);
}

QString writeGenZongWordEX(const QString &file, const RptSettings &s, const QualityTrackingExtras &x,
                           const Progress &progress)
{
    return trackingDocument(TrackingForm::Segment, s, x, progress).save(file);
}
