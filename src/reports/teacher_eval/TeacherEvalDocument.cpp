/*
 * Writes the teacher evaluation as a word-processor document with one table per subject. The model
 * is computed first and its rows arrive as finished texts, so the work here is placing them: the
 * subject, the captions, then the rows. One caption list serves every table, and wide tables are
 * continued by columns.
 */
#include "TeacherEvalReport.h"

#include "core/SchoolRecord.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"

namespace {

constexpr int kClassColumn = 1; // 任教班级

// Captions of row 2, line breaks as the document writes them.
QStringList captions(const TeacherEvalModel &model, const TeacherEvalOptions &o)
{
    // The order here must match the cells of a model row, and the list must reach kEvalColumns
    // entries, since the caption row indexes it up to there.
    QStringList out = {QStringLiteral("科任老师"), QStringLiteral("任教班级"), QStringLiteral("实考数"),
                       QStringLiteral("平均原始分"), QStringLiteral("平均标准分"), QStringLiteral("标准差")};
    out << levelCaptions(model.levelNames, o.asCounts);
    for (const QString &c : segmentCaptions(o.segments, o.inPoints))
        out << QString(c).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out << QStringLiteral("评估值") << QStringLiteral("名次");
    return out;
}

} // namespace

void writeJiaoShiPingGuWord(const QString &file, const RptSettings &s, const TeacherEvalOptions &o,
                            const Progress &progress)
{
    progress.setValue(0);
    progress.setValue(10);
    const TeacherEvalModel model = computeTeacherEval(s, o, progress);

    DocxWriter doc;
    doc.setPage(docPage(s));
    const DocFont font = docFont(s.dataStyle);
    doc.addParagraph(loadSchool().name + s.titleStyle.text, font, DocAlign::Center);
    const QStringList heads = captions(model, o);
    for (int n = 0; n < model.blocks.size(); ++n) {
        const TeacherEvalBlock &b = model.blocks[n];
        // A subject without a teacher keeps an empty last row.
        const int rows = std::max(b.teachers, 1) + 3;
        // The three extra rows are the subject, the captions and one row beyond the teachers: 4
        // teachers give 7 rows, with b.rows starting at row 2.
        DocTable table(rows, kEvalColumns, doc.textWidthCm());
        table.borders = docBorders(s.innerLineStyle);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kEvalColumns; ++c) {
                table.cell(r, c).font = font;
                table.cell(r, c).align = DocAlign::Center;
            }
        // The subject spans the whole width, so its text goes into the first cell of the merged
        // row.
        table.merge(0, 0, 0, kEvalColumns - 1);
        table.cell(0, 0).setText(b.subject);
        for (int c = 0; c < kEvalColumns; ++c)
            table.cell(1, c).setText(heads[c]);
        // The classes taught break only between their numbers.
        for (int j = 0; j < b.rows.size(); ++j)
            for (int c = 0; c < kEvalColumns; ++c)
                table.cell(j + 2, c).setText(c == kClassColumn ? docBreakableList(b.rows[j][size_t(c)])
                                                               : b.rows[j][size_t(c)]);
        // A word processor joins tables that follow each other directly; the empty paragraph keeps
        // two subjects apart.
        if (n > 0)
            doc.addParagraph(QString(), font, DocAlign::Center);
        // The teacher and the classes on every page of columns.
        addTableByColumns(doc, table, 2);
    }
    doc.save(file);
    progress.setValue(0);
}
