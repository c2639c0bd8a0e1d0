#include "ImportRows.h"

#include "ExchangeError.h"
#include "ImportRoomWriter.h"
#include "ImportScoreWriter.h"
#include "TwoPaperTotals.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <algorithm>
#include <tuple>

using importrows::RoomWriter;
using importrows::ScoreWriter;

// Why the import cannot go into the exam (the roll: its year); the texts
// then take the spelling of their entries.
QString choiceProblem(const ImportLayout &layout, Exam &exam)
{
    if (layout.rollOnly())
        return yearChoiceProblem(exam.year);
    return examChoiceProblem(exam.year, exam.xueqi, exam.testt);
}

ImportResult importRows(const ImportLayout &layout, const Exam &exam, const Sheet &source, int lastRow,
                        const Progress &progress, const RefusedSubjects &refused)
{
    // The score tables keep the grade code in a byte.
    if (!layout.gradePerRow() && (exam.gcode <= 0 || exam.gcode > 255))
        throw ExchangeError(QStringLiteral("数据库中没有年级“%1”，%2没有导入。")
                                .arg(exam.grade, layout.rollOnly() ? QStringLiteral("学生信息") : QStringLiteral("成绩")));

    progress.setVisible(true);
    progress.setValue(0);
    const ScoreSheet sheet = readScoreSheet(source, lastRow, refused, layout, exam.grade);
    // Student fields alone are no score import.
    if (layout.captions != CaptionMeaning::None && sheet.columns.empty()) {
        progress.setValue(0);
        throw ExchangeError(QStringLiteral("工作表中没有可以导入的科目列，没有导入任何数据。") +
                            (sheet.report.notes.isEmpty() ? QString()
                                                          : QLatin1Char('\n') + sheet.report.notes.join(QLatin1Char('\n'))));
    }

    ImportResult result = sheet.report;
    ImportedPapers papers;
    // The rows fill the bar, or its first half when the totals follow.
    const double share = layout.paperTotals ? 50 : 100;
    {
        // Every value has been checked against its field above and by the
        // reader. The engine's own checks of the wide score rows would make
        // it copy every page that a statement touches, which triples the time.
        UncheckedWrites unchecked(gDB);
        const double rows = std::max<double>(1, sheet.rows.size());
        int done = 0;
        auto each = [&](auto &writer) {
            for (const ScoreSheetRow &r : sheet.rows) {
                if (r.laterRow > 0) {
                    // Two students in the file at one place: neither row is
                    // his, unless the roster cannot tell the place either.
                    const QString shared = writer.sharedPlace(r);
                    result.refused.push_back({r.row, 0, shared.isEmpty() ? namedAgainCause(layout, r) : shared});
                } else if (writer.write(r, result)) {
                    ++result.rowsImported;
                }
                progress.setValue(float(++done * share / rows));
            }
            // A repeat of a place that holds two students is no repeat of
            // one student: it is told as what it is.
            for (const ScoreSheetRow &r : sheet.repeated) {
                const QString shared = writer.sharedPlace(r);
                result.refused.push_back({r.row, 0, shared.isEmpty() ? repeatedRowCause(layout, r) : shared});
            }
        };
        if (layout.byRoom()) {
            RoomWriter writer(exam, sheet);
            each(writer);
            result.scores = writer.counts();
        } else {
            ScoreWriter writer(layout, exam, sheet);
            each(writer);
            writer.finish();
            if (layout.captions != CaptionMeaning::None)
                result.scores = writer.counts();
            papers.rows = writer.takePaperRows();
            papers.papers = writer.paperColumns();
            papers.updates = writer.takePaperUpdates();
            if (!papers.updates.isEmpty())
                papers.fields = importrows::fieldNames(sheet);
        }
    }
    if (layout.paperTotals) {
        const Progress second{{}, [&](double v) { progress.setValue(50 + v / 2); }};
        // Only the file's rows and subjects: the others' scores may since
        // have been imported or converted in their own right.
        for (const ScoreColumn &c : sheet.columns) {
            const QString paperOf = paperSubjectOf(c.subject);
            papers.subjects << (paperOf.isEmpty() ? c.subject : paperOf);
        }
        const PaperTotals totals = syncAbToThsr(exam, papers, second);
        result.notes << totals.notes;
        result.paperSums = totals.changed;
    }
    // Cells the reader left out and those the writers kept, in sheet order.
    for (auto *problems : {&result.refused, &result.skipped})
        std::stable_sort(problems->begin(), problems->end(), [](const ImportProblem &a, const ImportProblem &b) {
            return std::tie(a.row, a.col) < std::tie(b.row, b.col);
        });
    progress.setValue(0);
    return result;
}
