#include "ScoreRows.h"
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
    gRsRoster = std::make_unique<Recordset>(gDB, sql, params);
}

// Walks gRsRoster from its first row to its last, copying each row, all in
// one transaction.
void walkRoster(const Progress &progress, const std::function<void()> &copyRow)
{
    const int n = gRsRoster->recordCount();
    if (n == 0)
        return;
    progress.setVisible(true);
    Transaction t(gDB);
    {
        RowCopy::Session session;
        int i = 0;
        for (gRsRoster->moveFirst(); !gRsRoster->eof(); gRsRoster->moveNext(), ++i) {
            progress.setValue(double(float(double(i) * 100 / n)));
            copyRow();
        }
    }
    t.commit();
}

const QString kClassRoll = QStringLiteral(
    "SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls]=? ORDER BY [ID]");
const QString kGradeRoll = QStringLiteral("SELECT * FROM [tXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY [ID]");

using NjCopy = void (*)(const QString &, qint16, const QString &, const QString &);

void createNjRows(NjCopy copy, const QString &year, qint16 gcode, const QString &xueqi, const QString &testt,
                  const Progress &progress)
{
    RosterGuard guard{progress};
    openRoster(kGradeRoll, {year, int(gcode)});
    walkRoster(progress, [&] { copy(year, gcode, xueqi, testt); });
}

} // namespace

void createClsScoreRows(const QString &year, qint16 gcode, qint16 cls, const QString &xueqi, const QString &testt,
                        bool twoPapers, const Progress &progress)
{
    RosterGuard guard{progress};
    if (twoPapers) {
        // A class that has score rows gets its two-paper rows from them, scores included.
        openRoster(QStringLiteral("SELECT * FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=? "
                                  "AND [cls]=? ORDER BY [ID]"),
                   {year, int(gcode), xueqi, testt, int(cls)});
        if (gRsRoster->recordCount() > 0) {
            walkRoster(progress, [&] { copyHsrRowToABsr(year, gcode, cls, xueqi, testt); });
            return;
        }
    }
    openRoster(kClassRoll, {year, int(gcode), int(cls)});
    walkRoster(progress, [&] { copyXncnRowToHsr(year, gcode, cls, xueqi, testt, twoPapers); });
}

void createNjHsrRows(const QString &year, qint16 gcode, const QString &xueqi, const QString &testt,
                     const Progress &progress)
{
    createNjRows(copyXncnRowToHsrNj, year, gcode, xueqi, testt, progress);
}

void createNjABsrRows(const QString &year, qint16 gcode, const QString &xueqi, const QString &testt,
                      const Progress &progress)
{
    createNjRows(copyXncnRowToABsrNj, year, gcode, xueqi, testt, progress);
}

void copyXncnRowToHsr(const QString &year, qint16 gcode, qint16 cls, const QString &xueqi, const QString &testt,
                      bool twoPapers)
{
    RowCopy::copyRollRow(twoPapers ? QStringLiteral("tABSR") : QStringLiteral("tHSR"), year, gcode, cls, xueqi,
                         testt);
}

void delBlankRecords(const QString &table)
{
    const QString name = gDB.tableDef(table).name;
    gDB.exec(QStringLiteral("DELETE FROM ") + quoteName(name) + QStringLiteral(" WHERE [Year]=?"),
             {QStringLiteral("空白记录")});
}
