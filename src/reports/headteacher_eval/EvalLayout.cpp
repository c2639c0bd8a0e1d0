#include "HeadTeacherEval.h"

#include "core/Selections.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/ReportTitles.h"
#include "reports/framework/TableColumns.h"
#include "reports/framework/TableCells.h"

void layoutHeadTeacherEvaluation(ReportCanvas &rpt, const RptSettings &s, const HeadTeacherEvaluation &m,
                                 EvalForm form)
{
    const float PW = s.printWidth, PH = s.printHeight;
    const int n = int(m.columns.size()) - 1, S = int(m.subjects.size()), g = int(m.segmentCaptions.size());
    const QString itemCaptions[3] = {QStringLiteral("到考人数"), QStringLiteral("科任老师"), QStringLiteral("平均分")};
    const CanvasFont cellFont = cellStyle(s.dataStyle, true, CanvasAlign::Center).font;

    // The columns share the page right of the captions; columns narrower
    // than their texts at the smallest size (names in two lines, or in the
    // one a 280-twip row holds) keep the width those need and the table
    // continues on further pages by columns.
    ColumnsNeed wide;
    for (const EvalColumn &col : m.columns) {
        wide.note(cellFont, col.label);
        wide.noteInHeight(cellFont, col.headTeacher, 280);
        wide.note(cellFont, col.size);
        for (size_t k = 0; k < col.bottom.size(); ++k) {
            if (k == 7) // 班主任
                wide.noteInHeight(cellFont, col.bottom[k], 280);
            else
                wide.note(cellFont, col.bottom[k]);
        }
        for (const EvalBlock &b : col.blocks) {
            wide.noteWrapped(cellFont, b.teacher, 2);
            for (const QString &text : {b.sat, b.average, b.levels[0], b.levels[1], b.levels[2], b.levels[3]})
                wide.note(cellFont, text);
            for (const QString &text : b.segments)
                wide.note(cellFont, text);
        }
    }
    const TableColumns cols = TableColumns::fit(n + 1, (PW - 2070.0f) / float(n + 1), 2070, PW, wide.least);
    const float cw = float(cols.width);
    const float TW = cols.pages > 1 ? 2070.0f + float(n + 1) * cw : PW; // the table's width

    // Subject blocks whose rows come out lower than their texts at the
    // smallest size continue on further pages, a few blocks to a page or a
    // block in pieces, the head and evaluation rows repeated on each.
    RowsNeed need;
    for (const QString &subject : m.subjects)
        need.note(s.headerStyle.font, getVerticalText(subject), 600, g + 7);
    if (g > 0)
        need.note(s.dataStyle.font, getVerticalText(QStringLiteral("分数段")), 600, g);
    for (int r = 0; r < 7; ++r)
        need.note(cellFont, r < 3 ? itemCaptions[r] : m.levelCaptions[size_t(r - 3)], 1470);
    for (const QString &caption : m.segmentCaptions)
        need.note(cellFont, caption, 870);
    for (const EvalColumn &col : m.columns)
        for (const EvalBlock &b : col.blocks) {
            for (const QString &text : {b.sat, b.teacher, b.average, b.levels[0], b.levels[1], b.levels[2], b.levels[3]})
                need.note(cellFont, text, cw);
            for (const QString &text : b.segments)
                need.note(cellFont, text, cw);
        }
    const float blocks = PH - 3360.0f;
    const double span = PH + 200; // the detail's stretch per page
    const SubjectBlocks placed = SubjectBlocks::fit(S, g + 7, blocks, need.least, span);
    const float rh = placed.rowHeight;

    layoutPageTitles(rpt, s,
                     form == EvalForm::Cross ? QStringLiteral("(表十二.样式①)共 1 页")
                                             : QStringLiteral("(表十二.样式②)共 1 页"),
                     0, PW);

    CanvasSection &detail = rpt.Detail();

    const CanvasTable table(detail);
    const RptLineStyle &inner = s.innerLineStyle;
    const RptTextStyle &head = s.headerStyle, &data = s.dataStyle;
    auto line = [&](double x1, double y1, double x2, double y2, const QString &name = QString()) {
        addInnerLine(detail, inner, x1, y1, x2, y2, name);
    };
    // Empty cells are left out.
    auto label = [&](double left, double top, double width, double height, const RptTextStyle &style, bool capped,
                     const QString &caption) {
        if (!caption.isEmpty())
            table.cell(caption, left, top, width, height, cellStyle(style, capped, CanvasAlign::Center));
    };

    // ---- frame, rulings and fixed captions ----
    if (!s.omitFrameShape) {
        addFrameShape(rpt, s);
        detail.shape(QStringLiteral("ShapeWaiKuang"))->Width = TW;
    }
    line(115, 380, TW + 85, 380, QStringLiteral("lneTop"));
    for (int i = 2; i <= 4; ++i)
        line(115, 280 * i + 100, TW + 85, 280 * i + 100);
    for (int i = 1; i <= 7; ++i)
        line(715, PH + 100 - 280 * i, TW + 85, PH + 100 - 280 * i);
    line(115, PH + 100 - 2240, TW + 85, PH + 100 - 2240, QStringLiteral("lneBottom"));
    line(2170, 110, 2170, PH + 85, QStringLiteral("lneleft"));
    line(700, 1220, 700, PH + 100, QStringLiteral("lneinnerleft"));
    label(2170, 110, TW - 2070, 280, head, false, m.gradeName);
    const char16_t *const headCaptions[4] = {u"年  级", u"班  级", u"班主任", u"班生数"};
    for (int j = 0; j < 4; ++j)
        label(100, 110 + 280 * j, 2070, 280, head, false, QString::fromUtf16(headCaptions[j]));
    // The evaluation rows stand between their rules, 280 apart up from the
    // frame's foot, so that a head teacher's name in two lines stays clear
    // of them.
    const auto bottomRow = [&](int k) { return PH + 100 - 280 * k; };
    for (int k = 1; k <= 8; ++k)
        label(700, bottomRow(k), 1470, 280, head, true, getStsItemName(k));
    label(100, bottomRow(8), 600, 2240, head, true, getVerticalText(QStringLiteral("班级评估")));

    // ---- subject blocks: rulings and captions ----
    QStringList rowCaptions(std::begin(itemCaptions), std::end(itemCaptions));
    for (const QString &caption : m.levelCaptions)
        rowCaptions << caption;
    for (const QString &caption : m.segmentCaptions)
        rowCaptions << caption;
    for (int k = 0; k < S; ++k)
        layBlockCaptions(table, placed, k, m.subjects[k], rowCaptions, s, TW + 85);

    // ---- the columns ----
    for (int i = 0; i <= n; ++i) {
        const EvalColumn &col = m.columns[size_t(i)];
        const double left = 2170 + double(float(i) * cw);
        if (i < n)
            line(2170 + double(float(i + 1) * cw), 380, 2170 + double(float(i + 1) * cw), PH + 85);
        label(left, 380, cw, 280, data, true, col.label);
        if (!col.headTeacher.isEmpty())
            table.cell(col.headTeacher, left, 660, cw, 280, cellStyle(data, true, CanvasAlign::Center).keptWhole());
        label(left, 940, cw, 280, data, true, col.size);
        for (int k = 0; k < S; ++k) {
            const EvalBlock &b = col.blocks[size_t(k)];
            const auto Y = [&](int r) { return placed.rowTop(k, r); };
            const QString rows[7] = {b.sat, b.teacher, b.average, b.levels[0], b.levels[1], b.levels[2], b.levels[3]};
            for (int r = 0; r < 7; ++r) {
                if (r == 1 && !rows[r].isEmpty()) // the teacher's name, whole
                    table.cell(rows[r], left, Y(r), cw, rh, cellStyle(data, true, CanvasAlign::Center).keptWhole());
                else
                    label(left, Y(r), cw, rh, data, true, rows[r]);
            }
            for (int t = 0; t < g; ++t)
                label(left, Y(7 + t), cw, rh, data, true, b.segments[t]);
        }
        for (int k = 1; k <= 8; ++k) {
            const QString &text = col.bottom[size_t(k - 1)];
            if (k == 8 && !text.isEmpty()) // the head teacher's name, whole
                table.cell(text, left, bottomRow(k), cw, 280, cellStyle(data, true, CanvasAlign::Center).keptWhole());
            else
                label(left, bottomRow(k), cw, 280, data, true, text);
        }
    }
    pageQualityTable(rpt, table, placed.pages, span, blocks, cols, 2170, 2170 + double(n + 1) * double(cw));
}
