/*
 * Stores the statistics range of an exam and marks which of its tHSR rows count, through the
 * blnTongji flag. The range settings live in one SetTongjifanWei row, the class limits in tClsx.
 * The flag setters do not read the stored settings: their callers pass scope and limits, and only
 * the class limits are looked up, inside the SQL. Every setter hands setFlag an expression built
 * on byScope, and a single UPDATE gives each row of the exam a new value, so rows out of range are
 * cleared. The rank setters use the ranks already stored, while the total setter computes its
 * totals first.
 */
#include "StatsRange.h"
#include "ExamRows.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

// The flag a row gets "by scope": the SQL expression over the row.
QString byScope(int scope)
{
    // A Null benxiao fails the test =1, so such a row counts as another school's: 0 under scope 1,
    // 1 under scope 2.
    switch (scope) {
    case 0: return QStringLiteral("1");
    case 1: return QStringLiteral("CASE WHEN [benxiao]=1 THEN 1 ELSE 0 END");
    case 2: return QStringLiteral("CASE WHEN [benxiao]=1 THEN 0 ELSE 1 END");
    default: return QStringLiteral("[blnTongji]"); // unknown scope: unchanged
    }
}

// The placeholders of expr stand before those of the WHERE in the statement, so exprParams must be
// bound ahead of rows.params.
void setFlag(const ExamRows &rows, const QString &expr, const QVariantList &exprParams = {})
{
    Transaction t(gDB, Transaction::Join);
    UncheckedWrites unchecked(gDB); // the flag is 0 or 1
    gDB.exec(QStringLiteral("UPDATE [tHSR] SET [blnTongji]=") + expr + QStringLiteral(" WHERE ") + rows.where,
             QVariantList(exprParams) << rows.params);
    t.commit();
}

// The same condition is run against tHSR, SetTongjifanWei and tClsx, so it may only name columns
// that all three have.
ExamRows rangeRows(const Exam &exam)
{
    return ExamRows(exam);
}

} // namespace

void getTongjifanWei(const Exam &exam, int &range, int &scope, float &zongFen, qint32 &njMingci)
{
    const ExamRows rows = rangeRows(exam);
    const auto found = gDB.rows(QStringLiteral("SELECT [StsfanWei],[TongjifanWei],[ZongFen],[iNjMingci] FROM [SetTongjifanWei] WHERE ")
                                    + rows.where + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                rows.params);
    // Without a stored row all four values are overwritten; the caller's range and scope survive
    // only where a row exists with Null in them.
    if (found.empty()) {
        range = 0;
        scope = 0;
        zongFen = 300;
        njMingci = 240;
        return;
    }
    const QVariantList &r = found.front();
    if (!r[0].isNull())
        scope = r[0].toInt();
    if (!r[1].isNull())
        range = r[1].toInt();
    // A Null threshold or limit reads as its default instead of failing.
    zongFen = r[2].isNull() ? 300.0f : float(r[2].toDouble());
    njMingci = r[3].isNull() ? 240 : r[3].toInt();
}

TongjiFanWei getTongjifanWei(const Exam &exam)
{
    // The struct's own defaults go in, so a Null range or scope comes back as 0.
    TongjiFanWei f;
    getTongjifanWei(exam, f.range, f.scope, f.zongFen, f.njMingci);
    return f;
}

void saveTongjifanWei(const Exam &exam, int range, int scope, float zongFen, qint32 njMingci)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt;
    const ExamRows rows = rangeRows(exam);
    Transaction t(gDB, Transaction::Join);
    // Picks the lowest rowid, the row getTongjifanWei reads, so what is saved here is what is read
    // back even if the exam has duplicates.
    const QVariant rowid = gDB.scalar(QStringLiteral("SELECT rowid FROM [SetTongjifanWei] WHERE ") + rows.where
                                          + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                      rows.params);
    // Both statements bind this list by position: scope goes to StsfanWei and range to
    // TongjifanWei, and the UPDATE only appends the rowid.
    const QVariantList values = {scope, range, year, xueqi, testt, int(rows.gcode), double(zongFen), njMingci};
    if (rowid.isNull()) {
        gDB.exec(QStringLiteral("INSERT INTO [SetTongjifanWei]([StsfanWei],[TongjifanWei],[Year],[Xueqi],[testt],[grade],[ZongFen],[iNjMingci]) "
                                "VALUES (?,?,?,?,?,?,?,?)"),
                 values);
    } else {
        gDB.exec(QStringLiteral("UPDATE [SetTongjifanWei] SET [StsfanWei]=?,[TongjifanWei]=?,[Year]=?,[Xueqi]=?,[testt]=?,"
                                "[grade]=?,[ZongFen]=?,[iNjMingci]=? WHERE rowid=?"),
                 QVariantList(values) << rowid);
    }
    t.commit();
}

void setTongjiByBenxiao(const Exam &exam, int scope)
{
    setFlag(rangeRows(exam), byScope(scope));
}

void setTongjiByZongFen(const Exam &exam, int scope, const QStringList &subjects, float threshold)
{
    // The flag expression reads 总分, so the totals must be written first; the shared transaction
    // commits totals and flags together. A Null total fails the comparison and gets 0.
    Transaction t(gDB, Transaction::Join);
    calcZongFen(exam, QStringLiteral("总分"), subjects);
    setFlag(rangeRows(exam),
            QStringLiteral("CASE WHEN [总分]>=tsingle(?) THEN ") + byScope(scope) + QStringLiteral(" ELSE 0 END"),
            {double(threshold)});
    t.commit();
}

void setTongjiByNjMingci(const Exam &exam, qint32 limit, int scope)
{
    // A row never ranked (Null) is out of range, as is one without a class
    // whatever rank it still stores.
    setFlag(rangeRows(exam),
            QStringLiteral("CASE WHEN ") + withoutClassCondition() + QStringLiteral(" THEN 0 WHEN [年段名次]<=? THEN ") + byScope(scope) + QStringLiteral(" ELSE 0 END"), {limit});
}

void setTongjiByClsMingci(const Exam &exam, int scope)
{
    const ExamRows rows = rangeRows(exam);
    // Each row's class limit; a class without a limit (or a Null one) has 30.
    const QString limit = QStringLiteral(
        "COALESCE((SELECT c.[clsx] FROM [tClsx] c WHERE c.[year]=? AND c.[xueqi]=? AND c.[testt]=? "
        "AND c.[grade]=? AND c.[cls]=[tHSR].[cls] ORDER BY c.rowid LIMIT 1), 30)");
    // rows.params is bound twice: here for the four placeholders of the limit subquery, then by
    // setFlag for the WHERE. This needs its order to be year, xueqi, testt, grade. With no limit
    // stored, class rank 30 is in and 31 is out.
    setFlag(rows,
            QStringLiteral("CASE WHEN ") + withoutClassCondition() + QStringLiteral(" THEN 0 WHEN [班级名次]<=") + limit + QStringLiteral(" THEN ") + byScope(scope)
                + QStringLiteral(" ELSE 0 END"),
            rows.params);
}

// Safe to repeat: a class that has a row keeps it and its limit, and a class listed twice is found
// on the second pass.
void iniClsx(const Exam &exam, const QVector<qint16> &classes)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt;
    const ExamRows rows = rangeRows(exam);
    Transaction t(gDB, Transaction::Join);
    for (qint16 cls : classes) {
        const QVariant rowid = gDB.scalar(QStringLiteral("SELECT rowid FROM [tClsx] WHERE ") + rows.where
                                              + QStringLiteral(" AND [cls]=? ORDER BY rowid LIMIT 1"),
                                          QVariantList(rows.params) << int(cls));
        // The limit itself is never written: a new class takes the default.
        if (rowid.isNull())
            gDB.exec(QStringLiteral("INSERT INTO [tClsx]([Year],[Xueqi],[Grade],[testt],[cls]) VALUES (?,?,?,?,?)"),
                     {year, xueqi, int(rows.gcode), testt, int(cls)});
    }
    t.commit();
}

// Must agree with the subquery in setTongjiByClsMingci: lowest rowid first, and 30 for a missing
// row or a Null limit.
qint32 getClsx(const Exam &exam, int cls)
{
    const ExamRows rows = rangeRows(exam);
    const auto found = gDB.rows(QStringLiteral("SELECT [clsx] FROM [tClsx] WHERE ") + rows.where
                                    + QStringLiteral(" AND [cls]=? ORDER BY rowid LIMIT 1"),
                                QVariantList(rows.params) << cls);
    if (found.empty() || found.front()[0].isNull())
        return 30;
    return found.front()[0].toInt();
}
