// The score lists as word-processor documents: stored values, or raw and
// standard scores.
#include "StandardScores.h"

#include "core/SchoolRecord.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"
#include "reports/framework/StatsData.h"


namespace {

const QString kDataNote = QStringLiteral("数据格式:原始分/标准分");

// def: the standard-score definition, or none for the stored values.
QString writeListDocument(const QString &file, const RptSettings &s, const ScoreListExtras &x,
                          const StandardScoreDef *def, const Progress &progress)
{
    if (x.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    // The working totals and ranks serve the rows and the standard scores
    // of this document only.
    Transaction t(gDB);
    const WorkingScores working = s.calcAgain ? scoreListWorking(s, x, progress) : WorkingScores();
    const ScoreListRows rows = selectScoreListRows(s, x, QStringLiteral("tHSR"), working);
    const std::vector<int> at = captionColumns(rows, x.selCols);
    std::vector<std::optional<StandardScale>> scales(size_t(x.selCols.size()));
    if (def) {
        const auto totals = workingTotalFields(s.exam(), working);
        scales = standardScales(s, x.selCols, *def);
    }

    const int count = int(x.selCols.size());
    std::vector<QStringList> cells;
    cells.reserve(rows.rows.size());
    for (const QVariantList &row : rows.rows) {
        QStringList texts;
        for (int c = 0; c < count; ++c) {
            const QVariant value = at[size_t(c)] >= 0 ? row[at[size_t(c)]] : QVariant();
            QString text = columnText(x.selCols[c], value);
            if (scales[size_t(c)]) {
                // A blank score has no standard score, so no "/" part.
                const QString z = scales[size_t(c)]->text(value);
                if (!z.isEmpty())
                    text += QLatin1Char('/') + z;
            }
            texts << text;
        }
        cells.push_back(std::move(texts));
    }
    // A "raw/standard" cell holds about twice the text of a plain one.
    std::vector<double> widths;
    for (const auto &z : scales)
        widths.push_back(z ? 2 : 1);
    // The standard-score document counts its rows in N parts, the other in
    // N + 1.
    const int n = int(cells.size());
    const double parts = def ? n : n + 1;
    return writeTableDocument(file, s,
                              {.captions = x.selCols, .rows = std::move(cells), .widths = std::move(widths),
                               .note = def ? kDataNote : QString()},
                              t, progress, 0, n > 0 ? 100.0 * n / parts : 0);
}

} // namespace

QString writeScoresWord(const QString &file, const RptSettings &s, const ScoreListExtras &x, const Progress &progress)
{
    return writeListDocument(file, s, x, nullptr, progress);
}

QString writeStandardScoresWord(const QString &file, const RptSettings &s, const ScoreListExtras &x,
                                const StandardScoreDef &def, const Progress &progress)
{
    return writeListDocument(file, s, x, &def, progress);
}

QString writeTableDocument(const QString &file, const RptSettings &s, const TableDocument &content, Transaction &unit,
                           const Progress &progress, double progressFrom, double progressSpan)
{
    const QStringList &captions = content.captions;
    const std::vector<QStringList> &rows = content.rows;
    const std::vector<double> &widths = content.widths;
    const QString &note = content.note;
    DocxWriter doc;
    doc.setPage(docPage(s));
    const DocFont font = docFont(s.dataStyle);
    const QString title = loadSchool().name + s.titleStyle.text;
    const int n = int(rows.size());
    if (n == 0) {
        doc.addParagraph(title + note, font, DocAlign::Center);
    } else {
        doc.addParagraph(title, font, DocAlign::Center);
        const int count = int(captions.size());
        DocTable table(n + 1, count, doc.textWidthCm());
        double total = 0;
        for (int c = 0; c < count; ++c)
            total += c < int(widths.size()) ? widths[size_t(c)] : 1;
        for (int c = 0; c < count; ++c)
            table.setColumnWidth(c, doc.textWidthCm() * (c < int(widths.size()) ? widths[size_t(c)] : 1) / total);
        for (int c = 0; c < count; ++c)
            table.cell(0, c).setText(captions[c], font);
        for (int i = 0; i < n; ++i) {
            progress.setValue(progressFrom + progressSpan * i / n);
            const QStringList &texts = rows[size_t(i)];
            for (int c = 0; c < count; ++c)
                table.cell(i + 1, c).setText(texts.value(c), font);
        }
        // Too many columns for the page's width: the table goes on by
        // columns, the student's number and name on each page.
        int head = 0;
        while (head < count && (captions[head] == QStringLiteral("编号") || captions[head] == QStringLiteral("姓名")))
            ++head;
        addTableByColumns(doc, table, head);
        if (!note.isEmpty())
            doc.addParagraph(note, font, DocAlign::Center);
    }
    const QString written = saveThenCommit(doc, file, unit);
    progress.setValue(0);
    return written;
}
