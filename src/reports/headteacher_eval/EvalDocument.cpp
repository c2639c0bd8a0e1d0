/*
 * Lays the computed head teacher evaluation out as one table in a Word document and saves it. The
 * two public writers differ only in the form they pass to writeEvaluation, which computes the
 * model, builds the document and saves it. The table has four heading rows, thirteen rows per
 * subject and eight evaluation rows, with two caption columns before the class columns. Captions
 * are filled first, then each model column, and the finished table is split by columns to fit the
 * page.
 */
#include "HeadTeacherEval.h"

#include "core/SchoolRecord.h"
#include "core/Selections.h"
#include "platform/document/DocTable.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"

#include <algorithm>

namespace {

// The table addressed as it was made: rows and columns from 1, a merged
// cell by its first column; every text centred in the data font.
struct EvalTable {
    DocTable table;
    DocFont font;

    void put(int row, int column, const QString &text)
    {
        // Callers count from 1 and DocTable from 0; the shift is made here alone, while merges and
        // widths below use the table's own numbering.
        DocCell &c = table.cell(row - 1, column - 1);
        c.setText(text, font);
        c.align = DocAlign::Center;
    }
};

QString writeEvaluation(EvalForm form, const QString &file, const RptSettings &s, const EvalOptions &o,
                        const Progress &progress)
{
    EvalOptions options = o;
    // The form of the called writer replaces whatever the caller's options held; the copy leaves
    // those options unchanged.
    options.form = form;
    const HeadTeacherEvaluation m = computeHeadTeacherEvaluation(s, options, progress);
    return headTeacherEvaluationDocument(s, m).save(file);
}

} // namespace

DocxWriter headTeacherEvaluationDocument(const RptSettings &s, const HeadTeacherEvaluation &m)
{
    // The model's last column is "合计", so N counts the classes only.
    const int N = int(m.columns.size()) - 1, S = int(m.subjects.size());
    // A subject block is 3 rows of basics, 4 levels and 6 for segments, so at most six segments
    // fit. One subject gives R = 25: rows 1 to 4 are headings, 5 to 17 the block, 18 to 25 the
    // evaluation. C adds two caption columns and "合计" to the classes.
    const int R = 13 * S + 12, C = N + 3;

    DocxWriter doc;
    doc.setPage(docPage(s));
    DocFont font = docFont(s.dataStyle);
    font.color.clear();
    doc.addParagraph(loadSchool().name + s.titleStyle.text, font, DocAlign::Center);

    EvalTable t{DocTable(R, C, doc.textWidthCm()), font};
    t.table.borders = docBorders(s.innerLineStyle);
    // The caption columns keep room for "班级评估" and "到考人数" however
    // many classes share the rest.
    const double total = t.table.width();
    const double first = std::max(t.table.columnWidth(0), 1.0), second = std::max(t.table.columnWidth(1), 2.0);
    t.table.setColumnWidth(0, first);
    t.table.setColumnWidth(1, second);
    // The remaining width is shared equally; the floor of 0.1 keeps columns positive when the
    // captions take up all the width.
    for (int c = 2; c < C; ++c)
        t.table.setColumnWidth(c, std::max(0.1, (total - first - second) / double(C - 2)));
    // The grade name spans every column after the captions, and the four heading captions each
    // span both caption columns. The later puts must therefore address column 3 and column 1, the
    // first cells of the merges.
    t.table.merge(0, 2, 0, C - 1);
    for (int r = 0; r < 4; ++r)
        t.table.merge(r, 0, r, 1);
    t.put(1, 3, m.gradeName);
    const char16_t *const headCaptions[4] = {u"年级", u"班级", u"班主任", u"班生数"};
    for (int r = 1; r <= 4; ++r)
        t.put(r, 1, QString::fromUtf16(headCaptions[r - 1]));
    // Rows R - 7 to R. The captions from getStsItemName have to match the order of the model's
    // bottom entries, which are written to the same rows below.
    for (int k = 1; k <= 8; ++k)
        t.put(R - 8 + k, 2, getStsItemName(k));
    t.put(R - 7, 1, QStringLiteral("班级评估"));

    const QString itemCaptions[3] = {QStringLiteral("到考人数"), QStringLiteral("科任老师"), QStringLiteral("平均分")};
    for (int k = 0; k < S; ++k) {
        const int b = 13 * k + 5;
        t.put(b, 1, m.subjects[k]);
        for (int r = 0; r < 3; ++r)
            t.put(b + r, 2, itemCaptions[r]);
        for (int l = 0; l < 4; ++l)
            t.put(b + 3 + l, 2, m.levelCaptions[size_t(l)]);
        // Segment rows beyond the captions in use stay empty, so every block keeps its 13 rows.
        for (int e = 0; e < m.segmentCaptions.size(); ++e)
            t.put(b + 7 + e, 2, m.segmentCaptions[e]);
    }

    // Column j + 2 holds column j of the model; "合计" is the last.
    for (int j = 1; j <= N + 1; ++j) {
        const EvalColumn &col = m.columns[size_t(j - 1)];
        const int c = j + 2;
        t.put(2, c, col.label);
        t.put(3, c, col.headTeacher);
        t.put(4, c, col.size);
        for (int k = 0; k < S; ++k) {
            const EvalBlock &bl = col.blocks[size_t(k)];
            const int b = 13 * k + 5;
            // Same order as the captions: three basics in rows b to b + 2, then the levels up to b
            // + 6.
            const QString rows[7] = {bl.sat,       bl.teacher,   bl.average,  bl.levels[0],
                                     bl.levels[1], bl.levels[2], bl.levels[3]};
            for (int r = 0; r < 7; ++r)
                t.put(b + r, c, rows[r]);
            for (int e = 0; e < bl.segments.size(); ++e)
                t.put(b + 7 + e, c, bl.segments[e]);
        }
        for (int k = 1; k <= 8; ++k)
            t.put(R - 8 + k, c, col.bottom[size_t(k - 1)]);
    }
    // Too many classes for the page's width: the table continues on
    // further pages by columns, its caption columns on each.
    addTableByColumns(doc, t.table, 2);
    return doc;
}

QString writeTeAndBanZhurenWord(const QString &file, const RptSettings &s, const EvalOptions &o,
                                const Progress &progress)
{
    return writeEvaluation(EvalForm::Cross, file, s, o, progress);
}

QString writeTeAndBanZhurenWordEX(const QString &file, const RptSettings &s, const EvalOptions &o,
                                  const Progress &progress)
{
    return writeEvaluation(EvalForm::Segment, file, s, o, progress);
}
