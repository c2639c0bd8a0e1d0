/*
 * Turns an exam's room arrangement into score rows and reads those rows back in room and seat
 * order. genKSScoreRows takes the seats from tKaoShiBianPai, finds each student's tHSR row by ID
 * and updates it, inserting one first where none exists; ksRoomNumbers and openKSScoreRows later
 * query the KS and KSNum stored there. The order of kCopied ties together the select list, the
 * update's placeholders and the fixed indexes into an arranged row, so a change to it affects all
 * three. Generation reports its own failures through showKSFailure, while the two readers let
 * database errors reach their caller.
 */
#include "ScoreByRoom.h"

#include "core/ExamRows.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Schema.h"
#include "platform/ui/Messages.h"
#include "sheet/ScoreSort.h"

#include <QHash>
#include <QVariant>

#include <algorithm>

namespace {

// Arrangement field -> score-row field, in the order they are copied.
const char *const kCopied[][2] = {
    {"ID", "ID"},         {"Year", "Year"},   {"XueQi", "XueQi"},   {"TestT", "TestT"},
    {"Grade", "Grade"},   {"cls", "cls"},     {"zkh", "zkh"},       {"bmh", "bmh"},
    {"StName", "StName"}, {"num", "num"},     {"StCode", "StCode"}, {"StSex", "StSex"},
    {"benxiao", "benxiao"}, {"stfrom", "stfrom"}, {"LiKe", "LiKe"}, {"KaoShiIndex", "KS"},
    {"KSNum", "KSNum"},
};

// Null and the empty string both count as missing, but a number 0 counts as a value and will
// overwrite what the score row holds.
bool hasValue(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return !v.toString().isEmpty();
    return true;
}

} // namespace

void showKSFailure(const AppError &error)
{
    // Starts as true so that, when the column check itself fails, the user sees the original error
    // and not a misleading upgrade hint.
    bool upgraded = true;
    try {
        upgraded = gDB.hasColumn(QStringLiteral("tHSR"), QStringLiteral("KS"))
                   && gDB.hasColumn(QStringLiteral("tHSR"), QStringLiteral("KSNum"));
    } catch (const DbError &) {
    }
    if (!upgraded)
        msgError(QStringLiteral("请您先升级数据库!菜单[系统]->[数据恢复]->[升级]便可!"));
    else
        showError(error);
}

bool genKSScoreRows(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                    const Progress &progress, const std::function<bool(int cls)> &writes, QList<int> *skipped)
{
    if (grade.isEmpty()) {
        msgInfo(QStringLiteral("请您选择年级!"));
        return false;
    }
    try {
        const Exam exam = Exam::of(year, xueqi, testt, grade);
        const ExamRows keys(exam);
        QStringList sources;
        for (const auto &pair : kCopied)
            sources << quoteName(QString::fromLatin1(pair[0]));
        // Whether the seat's student is on the roll of its year and grade:
        // a student deleted since the arrangement gets no score row.
        sources << QStringLiteral("EXISTS (SELECT 1 FROM [tXNCN] AS [r] WHERE [r].[ID]=[tKaoShiBianPai].[ID] "
                                  "AND [r].[Year]=[tKaoShiBianPai].[Year] AND [r].[Grade]=[tKaoShiBianPai].[Grade])");
        // Only what both tables have; a missing KS is the upgrade's business.
        std::vector<QVariantList> arranged =
            gDB.rows(QStringLiteral("SELECT ") + sources.join(QLatin1Char(','))
                         + QStringLiteral(" FROM [tKaoShiBianPai] WHERE ") + keys.where + QStringLiteral(" ORDER BY rowid"),
                     keys.params);
        if (arranged.empty()) {
            msgInfo(year + xueqi + testt + grade + QStringLiteral("考室还未编排!\n请到菜单 考试管理->考场编排进行编排!"));
            return false;
        }
        // Checked before any write because the update names both columns. The catch below hands
        // the error to showKSFailure, which looks at the columns again to choose the upgrade hint.
        if (!gDB.hasColumn(QStringLiteral("tHSR"), QStringLiteral("KS"))
            || !gDB.hasColumn(QStringLiteral("tHSR"), QStringLiteral("KSNum")))
            throw DbError(QStringLiteral("数据表“tHSR”中没有考室字段“KS”或“KSNum”"));

        Transaction t(gDB);
        QHash<qint64, qint64> rowOf; // ID -> rowid of the exam's score row
        // Descending order makes the oldest row win when an ID occurs twice: with rowids 30 and
        // 12, 30 goes into the hash first and 12 then replaces it, so row 12 is the one updated.
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [ID],rowid FROM [tHSR] WHERE ") + keys.where
                                                  + QStringLiteral(" ORDER BY rowid DESC"),
                                              keys.params))
            if (!r[0].isNull())
                rowOf.insert(r[0].toLongLong(), r[1].toLongLong());

        // A value the arrangement lacks leaves the score row's as it is.
        QStringList sets;
        for (const auto &pair : kCopied) {
            const QString f = quoteName(QString::fromLatin1(pair[1]));
            sets << f + QStringLiteral("=coalesce(?,") + f + QLatin1Char(')');
        }
        // The 17 fields of kCopied take placeholders 1 to 17 in their order, and the rowid takes
        // 18.
        Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET ") + sets.join(QLatin1Char(','))
                                  + QStringLiteral(" WHERE rowid=?"));
        // A new row is made with its class and number: a row without them,
        // even for a moment, lies outside a teacher's classes.
        Statement insert(gDB, QStringLiteral("INSERT INTO [tHSR]([Year],[XueQi],[TestT],[Grade],[cls],[num]) "
                                             "VALUES (?,?,?,?,?,?)"));
        const int n = int(arranged.size());
        for (int i = 0; i < n; ++i) {
            progress.setValue(100.0 * i / n);
            QVariantList &a = arranged[size_t(i)];
            // takeLast both reads the on-roll flag and removes it, leaving exactly the copied
            // fields. Were it left in the list, the binding loop below would put the flag where
            // the rowid belongs.
            if (a.takeLast().toInt() != 1)
                continue;
            if (writes) {
                // No class (Null, 0) is asked about as 0: a student without a class.
                const int cls = hasValue(a[5]) ? std::max(a[5].toInt(), 0) : 0;
                // A refused class is noted once however many of its students are passed over, so
                // the caller can name each class a single time.
                if (!writes(cls)) {
                    if (skipped && !skipped->contains(cls))
                        skipped->append(cls);
                    continue;
                }
            }
            // -1 stands for no score row yet. The insert then creates a bare row with the exam
            // key, class and number, and the update below fills in the rest, so new and existing
            // rows take the same path.
            qint64 rowid = -1;
            if (hasValue(a[0]))
                rowid = rowOf.value(a[0].toLongLong(), -1);
            if (rowid < 0) {
                insert.reset();
                insert.bindAll({exam.year, exam.xueqi, exam.testt, exam.gcode, hasValue(a[5]) ? a[5] : QVariant(),
                                hasValue(a[9]) ? a[9] : QVariant()});
                insert.step();
                rowid = gDB.lastInsertRowid();
                // Remembered so that a second seat with the same ID updates the row just made and
                // does not insert another.
                if (hasValue(a[0]))
                    rowOf.insert(a[0].toLongLong(), rowid);
            }
            update.reset();
            int k = 1;
            // Empty strings are bound as Null too, which lets coalesce keep the score row's
            // present value. After the loop k has moved past the last field and is the rowid's
            // position.
            for (const QVariant &v : a)
                update.bind(k++, hasValue(v) ? v : QVariant());
            update.bind(k, rowid);
            update.step();
        }
        // Everything written above becomes permanent only here; an exception on the way leaves the
        // function without reaching the commit.
        t.commit();
        progress.setValue(0);
        return true;
    } catch (const AppError &e) {
        progress.setValue(0);
        showKSFailure(e);
        return false;
    }
}

QStringList ksRoomNumbers(const Exam &exam)
{
    QStringList rooms;
    // A grade code of 0 means no usable grade, so the list is empty without a query.
    if (exam.gcode == 0)
        return rooms;
    const ExamRows keys(exam);
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT [KS] FROM [tHSR] WHERE ") + keys.where
                                              + QStringLiteral(" AND [KS] IS NOT NULL ORDER BY [KS]"),
                                          keys.params))
        rooms << r[0].toString();
    return rooms;
}

std::shared_ptr<Recordset> openKSScoreRows(const Exam &exam, int room, const QString &field, bool descending)
{
    ExamRows keys(exam);
    // Only a positive room narrows the query; 0 or a negative number leaves the rows of all rooms
    // in.
    if (room > 0)
        keys.and_(QStringLiteral("[KS]=?"), {room});
    QString order;
    // The chosen field goes in front of the room and seat order, which then settles ties; without
    // a field, room and seat alone decide. The rowid at the end keeps the order fixed when even
    // the seats are equal.
    if (!field.isEmpty())
        order = scoreOrderTerm(field, descending, isSubjectField(field)) + QLatin1Char(',');
    return std::make_shared<Recordset>(gDB,
                                       QStringLiteral("SELECT * FROM [tHSR] WHERE ") + keys.where + QStringLiteral(" ORDER BY ")
                                           + order + QStringLiteral("[KS],[KSNum],rowid"),
                                       keys.params);
}

QString ksGridCaption(const QString &year, const QString &xueqi, const QString &testt, const QString &grade,
                      const QString &room)
{
    const QString exam = year + xueqi + testt + grade;
    if (room.isEmpty())
        return exam + QStringLiteral("成绩录入");
    // This entry of the room list is a text and not a number, so it must be caught before the last
    // line, which would wrap it as a room number the way "3" becomes 第3考室.
    if (room == QStringLiteral("所有考室"))
        return exam + QStringLiteral("所有考室成绩录入");
    return exam + QStringLiteral("第") + room + QStringLiteral("考室成绩录入");
}
