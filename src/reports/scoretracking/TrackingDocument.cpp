// The two-exam tracking sheet as a word-processor document.
#include "ScoreTracking.h"

#include "core/SchoolRecord.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/document/DocTable.h"
#include "platform/document/DocxWriter.h"
#include "reports/framework/DocColumns.h"
#include "reports/framework/ReportDocument.h"
#include "reports/scoredetail/StandardScores.h"


namespace {

// The text of one cell, empty when hasScore denies the value. That test comes first for roster
// columns too; score then only picks between scoreText and storedText.
QString shown(const QVariant &value, bool score)
{
    return !hasScore(value) ? QString() : score ? scoreText(value) : storedText(value);
}

} // namespace

QString writeTwoTestGenZongWord(const QString &file, const RptSettings &s, const TrackingExtras &x,
                                const Progress &progress)
{
    if (x.list.selCols.isEmpty())
        throw AppError(QStringLiteral("没有选择要报表的栏目"));
    // value(0) gives an exam with empty names when none was passed. Exactly one exam goes into the
    // copy, so data.other(0, …) below has an entry to index, and further exams are not read.
    const TrackedExam before = x.others.value(0);
    TrackingExtras two = x;
    two.others = {before};

    // Both exams read from one state of the file.
    Transaction t(gDB);
    const TrackingData data = readTrackingData(s, two);

    DocxWriter doc;
    doc.setPage(docPage(s));
    const DocFont font = docFont(s.dataStyle);
    const TrackedExam now{s.semester, s.examType};
    doc.addParagraph(loadSchool().name + s.titleStyle.text + QStringLiteral(" 上次/本次: 上次为(") + before.name()
                         + QStringLiteral(")  本次为(") + now.name() + QLatin1Char(')'),
                     font, DocAlign::Center);
    const int n = data.rowCount();
    if (n > 0) {
        const QStringList &captions = x.list.selCols;
        const int count = int(captions.size());
        // Row 0 holds the captions, so data row i lands in table row i + 1.
        DocTable table(n + 1, count, doc.textWidthCm());
        table.borders = docBorders(s.innerLineStyle);
        for (int c = 0; c < count; ++c)
            table.cell(0, c).setText(captions[c], font);
        for (int i = 0; i < n; ++i) {
            progress.setValue(100.0 * i / n);
            for (int c = 0; c < count; ++c) {
                const bool score = !isStudentColumn(captions[c]);
                QString text = shown(data.now(i, c), score);
                if (score) {
                    // The slash shows that this exam has a value: a number standing alone is the
                    // earlier one, and "/90" is a score with nothing before it.
                    const QString was = shown(data.other(0, i, c), true);
                    text = text.isEmpty() ? was : was + QLatin1Char('/') + text;
                }
                table.cell(i + 1, c).setText(text, font);
            }
        }
        // Too many columns for the page's width: the table goes on by
        // columns, the student's columns in front on each page.
        int head = 0;
        // Counts the unbroken run of roster columns at the front. With 姓名, 班级, 语文, 学籍号 head is 2:
        // the later 学籍号 is not repeated.
        while (head < count && isStudentColumn(captions[head]))
            ++head;
        addTableByColumns(doc, table, head);
    }
    // The transaction is handed over still open; this function makes no commit of its own.
    const QString written = saveThenCommit(doc, file, t);
    progress.setValue(0);
    return written;
}
