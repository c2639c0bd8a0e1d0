/*
 * Generates score rows by opening a source query into the shared gRsRoster, walking it row by row
 * and calling a copy step that takes no row argument, since it reads the row the recordset stands
 * on. The create functions differ only in query, copy step and what follows the walk. A copy step
 * therefore needs an open, positioned roster, and a guard clears it when the walk is over.
 */
#include "ScoreRows.h"
#include "Ranking.h"
#include "RowCopies.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <functional>

std::unique_ptr<Recordset> gRsRoster;

namespace {

// Releases the roster and hides the progress however the walk ends.
struct RosterGuard {
    const Progress &progress;
    ~RosterGuard()
    {
        gRsRoster.reset();
        progress.setVisible(false);
    }
};

void openRoster(const QString &sql, const QVariantList &params)
{
    // Replaces any roster still open, as when a class without tHSR rows falls back to the roll.
    gRsRoster = std::make_unique<Recordset>(gDB, sql, params);
}

// Walks gRsRoster from its first row to its last, copying each row, all in
// one transaction.
void walkRoster(const Progress &progress, const std::function<void()> &copyRow)
{
    const int n = gRsRoster->recordCount();
    // Leaves before the progress is shown, and keeps n from being a zero divisor below.
    if (n == 0)
        return;
    progress.setVisible(true);
    Transaction t(gDB);
    {
        // The inner block ends the session before the commit, so its cleanup still falls inside
        // the transaction.
        RowCopy::Session session;
        int i = 0;
        for (gRsRoster->moveFirst(); !gRsRoster->eof(); gRsRoster->moveNext(), ++i) {
            // i counts the rows already copied: with 4 rows the values are 0, 25, 50 and 75.
            progress.setValue(double(float(double(i) * 100 / n)));
            copyRow();
        }
    }
    t.commit();
}

const QString kClassRoll = QStringLiteral(
    "SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls]=? ORDER BY [ID]");
const QString kGradeRoll = QStringLiteral("SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY [ID]");

using NjCopy = void (*)(const Exam &);

void createNjRows(NjCopy copy, const Exam &exam, const Progress &progress)
{
    RosterGuard guard{progress};
    openRoster(kGradeRoll, {exam.year, int(exam.gcode)});
    walkRoster(progress, [&] { copy(exam); });
}

} // namespace

void createClsScoreRows(const Exam &exam, qint16 cls, bool twoPapers, const Progress &progress,
                        const std::function<bool(const QString &)> &copied)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt;
    const qint16 gcode = exam.gcode;
    RosterGuard guard{progress};
    if (twoPapers) {
        // A class that has score rows gets its two-paper rows from them, scores included.
        openRoster(QStringLiteral("SELECT * FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=? "
                                  "AND [cls]=? ORDER BY [ID]"),
                   {year, int(gcode), xueqi, testt, int(cls)});
        // With no tHSR rows control falls through to the roll, where twoPapers still directs the
        // copy to tABSR.
        if (gRsRoster->recordCount() > 0) {
            walkRoster(progress, [&] { copyHsrRowToABsr(exam, cls, copied); });
            return;
        }
    }
    openRoster(kClassRoll, {year, int(gcode), int(cls)});
    walkRoster(progress, [&] { copyXncnRowToHsr(exam, cls, twoPapers); });
}

void createNjHsrRows(const Exam &exam, const Progress &progress)
{
    // Opened around both steps, so that new rows are not committed without their ranks being
    // cleared.
    Transaction t(gDB, Transaction::Join);
    createNjRows(copyXncnRowToHsrNj, exam, progress);
    // The regenerated rows of students without a class hold no rank.
    clearClasslessRowRanks(QStringLiteral("tHSR"), exam);
    t.commit();
}

void createNjABsrRows(const Exam &exam, const Progress &progress)
{
    Transaction t(gDB, Transaction::Join);
    createNjRows(copyXncnRowToABsrNj, exam, progress);
    clearClasslessRowRanks(QStringLiteral("tABSR"), exam);
    t.commit();
}

void copyXncnRowToHsr(const Exam &exam, qint16 cls, bool twoPapers)
{
    RowCopy::copyRollRow(twoPapers ? QStringLiteral("tABSR") : QStringLiteral("tHSR"), exam, cls);
}

void delBlankRecords(const QString &table)
{
    // A table name cannot be a bound parameter, so it is looked up and quoted; the year is bound.
    const QString name = gDB.tableDef(table).name;
    gDB.exec(QStringLiteral("DELETE FROM ") + quoteName(name) + QStringLiteral(" WHERE [Year]=?"),
             {QStringLiteral("空白记录")});
}
