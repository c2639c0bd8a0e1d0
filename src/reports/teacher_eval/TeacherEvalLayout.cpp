#include "TeacherEvalReport.h"

#include "core/Selections.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/framework/CanvasTable.h"
#include "reports/framework/ReportPage.h"
#include "reports/framework/ReportTitles.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Heading and cell sizes above 13 points are drawn at 10.
double cappedSize(double size)
{
    return size > 13 ? 10 : size;
}

// Column c of a row spans units [kFrom[c], kTo[c]).
constexpr int kFrom[kEvalColumns] = {0, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kTo[kEvalColumns] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr int kNameColumn = 0; // 科任老师
constexpr int kClassColumn = 1; // 任教班级

class BlockPainter {
public:
    BlockPainter(ReportCanvas &rpt, const RptSettings &s, const TeacherEvalModel &model, const TeacherEvalOptions &o)
        : m_table(rpt.Detail()), m_s(s), m_model(model), m_o(o), m_PW(double(s.printWidth)),
          m_U(float(s.printWidth) / 21.0f), m_head(CellStyle::of(s.dataStyle))
    {
        m_head.font.Size = cappedSize(m_head.font.Size);
        m_cell = m_head;
        m_cell.plain();
    }

    // Rows `first` to `first + count - 1` of block n under its heading, in
    // slot `slot` of H twips of a page whose detail starts at pageTop.
    void block(int n, int first, int count, double pageTop, int slot, float H)
    {
        const TeacherEvalBlock &b = m_model.blocks[n];
        const double Tn = pageTop + double(float(slot) * H + 100.0f);
        const double bottom = pageTop + double(float(slot + 1) * H + 100.0f);
        heading(b.subject, Tn, bottom);
        const float R = (H - 1680.0f) / float(count);
        for (int j = 0; j < count; ++j) {
            const double top = Tn + 1680 + double(float(j) * R);
            if (j < count - 1)
                hline(double(float(Tn) + 1680.0f + float(j + 1) * R), 115, m_PW + 85);
            cells(b.rows[first + j], top, R);
        }
    }

    // The least row height at which every cell's text fits at the smallest
    // size.
    double rowsNeed() const
    {
        RowsNeed need;
        for (const TeacherEvalBlock &b : m_model.blocks)
            for (const TeacherEvalRow &row : b.rows)
                for (int c = 0; c < kEvalColumns; ++c)
                    need.note(m_cell.font, c == kClassColumn ? classList(row, 0).text : row[size_t(c)],
                              cellWidth(c));
        return need.least;
    }

private:
    double x(double k) const { return double(float(k) * m_U) + 100; }
    // A row's cell keeps 15 twips off the rules on either side, so that a
    // text as wide as its cell never runs into them.
    double cellLeft(int c) const { return double(float(kFrom[c]) * m_U) + 115; }
    double cellWidth(int c) const { return double(float(kTo[c] - kFrom[c]) * m_U) - 30; }
    // The classes taught ("1,2,…,50") break only after a comma, at the
    // largest size at which they fit a row `height` high.
    ListInCell classList(const TeacherEvalRow &row, double height) const
    {
        return ListInCell::of(row[size_t(kClassColumn)].split(QLatin1Char(',')), QStringLiteral(","), m_cell.font,
                              cellWidth(kClassColumn), height);
    }

    // The heading's lower rule is the canvas's own line, the others the
    // inner sample's style and colour.
    void hline(double y, double x1, double x2, bool innerStyle = true)
    {
        m_table.rule(x1, y, x2, y, innerStyle ? RuleStyle::styleAndColour(m_s.innerLineStyle) : RuleStyle::canvasDefault());
    }
    void vline(double xAt, double y1, double y2)
    {
        m_table.rule(xAt, y1, xAt, y2, RuleStyle::styleAndColour(m_s.innerLineStyle));
    }
    void head(const QString &caption, double left, double top, double width, double height)
    {
        m_table.cell(caption, left, top, width, height, m_head);
    }

    void heading(const QString &subject, double Tn, double bottom)
    {
        const double U = double(m_U);
        const double right = m_PW + 85;
        hline(Tn, 115, right);
        hline(Tn + 280, 115, right);
        hline(Tn + 1680, 115, right, false);
        hline(Tn + 560, x(5), right);
        hline(Tn + 840, x(6), x(8));
        for (int k : {2, 5, 9, 13, 19})
            vline(x(k), Tn + 280, bottom);
        vline(x(6), Tn + 560, bottom);
        vline(x(8), Tn + 560, bottom);
        vline(x(7), Tn + 840, bottom);
        for (int k = 10; k <= 20; ++k)
            vline(x(k), Tn + 560, bottom);

        head(subject, 115, Tn, m_PW, 280);
        head(QStringLiteral("科任老师"), 100, Tn + 280, 2 * U, 1400);
        head(QStringLiteral("任教班级"), x(2), Tn + 280, 3 * U, 1400);
        head(QStringLiteral("基本情况"), x(5), Tn + 280, 4 * U, 280);
        head(m_o.asCounts ? QStringLiteral("各项等级人数") : QStringLiteral("各项等级比率"), x(9), Tn + 280, 4 * U, 280);
        head(QStringLiteral("各分数段人数分布"), x(13), Tn + 280, 6 * U, 280);
        head(QStringLiteral("评估"), x(19), Tn + 280, 2 * U, 280);
        head(getVerticalText(QStringLiteral("实考数")), x(5), Tn + 560, U, 1120);
        head(getVerticalText(QStringLiteral("标准差")), x(8), Tn + 560, U, 1120);
        head(QStringLiteral("平均分"), x(6), Tn + 560, 2 * U, 280);
        head(getVerticalText(QStringLiteral("原始")), x(6), Tn + 700, U, 840);
        head(getVerticalText(QStringLiteral("标准")), x(7), Tn + 700, U, 840);

        QStringList narrow;
        for (const QString &c : levelCaptions(m_model.levelNames, m_o.asCounts))
            narrow << getVerticalText(c);
        narrow << segmentCaptions(m_o.segments, m_o.inPoints);
        narrow << getVerticalText(QStringLiteral("评估值")) << getVerticalText(QStringLiteral("名次"));
        for (int j = 1; j <= 12; ++j)
            head(narrow[j - 1], x(j + 8), Tn + 560, U, 1120);
    }

    void cells(const TeacherEvalRow &row, double top, float R)
    {
        for (int c = 0; c < kEvalColumns; ++c) {
            if (c >= 16 && row[size_t(c)].isEmpty())
                continue; // the whole grade has no value and rank
            if (c == kClassColumn) {
                const ListInCell list = classList(row, double(R));
                CellStyle style = m_cell;
                style.font = list.font;
                m_table.cell(list.text, cellLeft(c), top, cellWidth(c), double(R), style.wrapped(list.wrapped));
                continue;
            }
            // A teacher's name: whole, in two lines at a larger size where
            // the row is high enough, rather than one line at the least.
            CellStyle style = m_cell;
            style.keptWhole(c == kNameColumn);
            m_table.cell(row[size_t(c)], cellLeft(c), top, cellWidth(c), double(R), style);
        }
    }

    CanvasTable m_table;
    const RptSettings &m_s;
    const TeacherEvalModel &m_model;
    const TeacherEvalOptions &m_o;
    double m_PW;
    float m_U;
    CellStyle m_head, m_cell;
};

} // namespace

void buildJiaoShiPingGuRpt(ReportCanvas &rpt, const RptSettings &s, const TeacherEvalOptions &o,
                           const Progress &progress)
{
    progress.setValue(0);
    // Each subject's block holds its two heading rows (1680 twips) above its
    // teacher rows: the blocks go as many to a page as hold them, and a page
    // too low for one heading and a row is refused, never drawn with rows of
    // no height.
    CanvasFont cellFont = s.dataStyle.font;
    cellFont.Size = cappedSize(cellFont.Size);
    checkPrintArea(s, {0, 1680 + TableRows::lowestRow(cellFont), QStringLiteral("一个科目的表头和一行教师")});
    layoutPageTitles(rpt, s, evalPageTag(o.style), 0, s.printWidth);
    progress.setValue(10);
    const TeacherEvalModel model = computeTeacherEval(s, o, progress);

    addFrameShape(rpt, s);

    if (!model.blocks.isEmpty()) {
        BlockPainter painter(rpt, s, model, o);
        const float PH = s.printHeight;
        const int blocks = int(model.blocks.size());
        float H = PH / float(blocks);
        // Each block as one part, all on the page; but where a block's rows
        // come out lower than their texts at the smallest size (many
        // teachers), the blocks go fewer to a page and a block too long for
        // a page continues on the next under its heading again.
        struct Part {
            int block, first, count;
        };
        std::vector<Part> parts;
        int most = 1;
        for (int n = 0; n < blocks; ++n) {
            const int rows = int(model.blocks[n].rows.size());
            parts.push_back({n, 0, rows});
            most = std::max(most, rows);
        }
        int perPage = blocks;
        const double need = painter.rowsNeed();
        if ((H - 1680.0f) / float(most) + 0.5f < need) {
            const int fit = std::max(1, int(std::floor((PH - 1680.0f) / need)));
            std::vector<Part> split;
            for (const Part &whole : parts)
                for (int first = 0; first < whole.count; first += fit)
                    split.push_back({whole.block, first, std::min(fit, whole.count - first)});
            parts = split;
            most = std::min(most, fit);
            perPage = std::max(1, int(std::floor(PH / (1680.0 + most * need))));
            H = PH / float(perPage);
        }
        const int pages = (int(parts.size()) + perPage - 1) / perPage;
        const double span = PH + 200; // the detail's stretch per page
        const CanvasTable table(rpt.Detail());
        for (int i = 0; i < int(parts.size()); ++i) {
            const Part &p = parts[size_t(i)];
            painter.block(p.block, p.first, p.count, i / perPage * span, i % perPage, H);
        }
        if (pages > 1) {
            // The frame on every page.
            for (int p = 1; p < pages; ++p) {
                table.repeatLower(p * span, [&](const CanvasControl &c) {
                    return c.kind() == CanvasControlKind::Shape && CanvasTable::extent(c).first < span;
                });
                table.pageBreakAt(p * span);
            }
            tagPageCount(rpt, pages);
        }
    }
    progress.setValue(0);
}
