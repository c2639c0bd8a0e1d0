/*
 * Turns the typed texts of desk layouts, class lists and class groups into numbers and lists, and
 * answers small questions about rooms and arranged students from the database. The text readers
 * share one path: split into trimmed pieces, read each piece's number, round it, then check that
 * it fits the integer type. The database functions turn a grade name into its code before they
 * query by it.
 */
#include "KaoShiPaiLie.h"

#include "core/Exam.h"
#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/References.h"
#include "core/RoomNumbers.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <cmath>
#include <limits>

namespace {

// Only blanks are trimmed; the number reader skips other white space itself.
QString trimBlanks(const QString &s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && s.at(to - 1) == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

// The pieces between separators, trimmed. A separator at the very end
// closes the last piece instead of opening an empty one.
QStringList pieces(const QString &text, QChar separator)
{
    QStringList out = text.split(separator);
    // "7,8," gives two pieces and "7,8,," three, the last one empty. The size test keeps at least
    // one piece, so an empty text still yields one empty piece.
    if (out.size() > 1 && text.endsWith(separator))
        out.removeLast();
    for (QString &p : out)
        p = trimBlanks(p);
    return out;
}

// Has to be asked before the cast, as converting a double outside the target's range is undefined
// in C++. NaN and infinities fail too.
template <typename T>
bool fits(double v)
{
    return std::isfinite(v) && v >= double(std::numeric_limits<T>::min()) && v <= double(std::numeric_limits<T>::max());
}

// A value out of range becomes 0; it is not clamped to the nearest limit.
qint16 toInt16(double v)
{
    return fits<qint16>(v) ? qint16(v) : qint16(0);
}

// The sign stays outside the padding: -3 with two digits is "-03". The 64-bit parameter lets even
// the smallest qint32 be negated.
QString padded(qint64 n, int digits)
{
    const QString body = QString::number(n < 0 ? -n : n).rightJustified(digits, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + body : body;
}

} // namespace

QString defaultKaoShiPaiLie()
{
    return QStringLiteral("7,7,8,8");
}

qint32 getKaoShiSeats(const QString &layout)
{
    qint32 total = 0;
    for (const QString &p :
         pieces(layout.isEmpty() ? defaultKaoShiPaiLie() : kaoShiPaiLieText(layout), QLatin1Char(','))) {
        // The running total is rounded, not the piece: a piece of 2.5 after a total of 1 makes
        // 3.5, then 4.
        const double next = toWhole(double(total) + scoreValue(p));
        // A piece that would carry the total out of range is passed over.
        if (fits<qint32>(next))
            total = qint32(next);
    }
    return total;
}

void parseKaoShiPaiLie(QVector<qint16> &columns, QString &layout)
{
    if (layout.isEmpty())
        layout = defaultKaoShiPaiLie();
    columns.clear();
    // A count that does not fit still takes its place as 0, so later columns keep their index.
    // bianPaiTwoGradeByCol picks the grade of a column by whether that index is even or odd.
    for (const QString &p : pieces(kaoShiPaiLieText(layout), QLatin1Char(',')))
        columns << toInt16(toWhole(scoreValue(p)));
}

qint16 maxOfIntArray(const QVector<qint16> &values)
{
    if (values.isEmpty())
        return 0;
    // Starting from the first element rather than 0 lets a list of negative numbers give its own
    // largest.
    qint16 best = values.first();
    for (qint16 v : values)
        if (v > best)
            best = v;
    return best;
}

QString getKaoShiPaiLie(qint16 room, const QString &year, const QString &xueqi, const QString &testt,
                        const QString &grade)
{
    // If several rows match, the one with the lowest rowid wins.
    const QVariant v = gDB.scalar(QStringLiteral("SELECT [KaoShiPaiLie] FROM [tKaoShiCanShu] WHERE [index]=? AND [Year]=? "
                                                 "AND [XueQi]=? AND [TestT]=? AND [Grade]=? ORDER BY rowid LIMIT 1"),
                                  {int(room), year, xueqi, testt, int(getGcode(grade))});
    return v.isNull() ? QString() : v.toString();
}

void splitClsList(const QString &text, QVector<qint16> &classes)
{
    classes.clear();
    // Rounds down, unlike the desk counts: 2.7 is class 2 here, while a column of 2.7 would be 3
    // seats.
    for (const QString &p : pieces(text, QLatin1Char(',')))
        classes << toInt16(std::floor(scoreValue(p)));
}

void splitClsFenZu(const QString &text, QStringList &groups)
{
    groups = pieces(text, QLatin1Char('|'));
}

void iniLstBianPaiCls(ListBox &box, const QString &year, const QString &grade)
{
    iniLstCls(box, year, grade);
    const QString zero = clsLabel(0);
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i) == zero)
            return;
    // Reached only when the list has no class 0 yet; the label is added only if the grade's roll
    // has a student whose class is Null.
    if (gDB.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [Cls] IS NULL)"),
                   {year, int(getGcode(grade))})
            .toInt()
        == 0)
        return;
    // The items are copied out and the box refilled so that class 0 comes first. The refilled
    // items are then ticked one by one.
    QStringList items{zero};
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    box.clear();
    for (const QString &item : items)
        box.addItem(item);
    for (int i = 0; i < box.count(); ++i)
        box.setSelected(i, true);
}

qint32 countNotBianPai(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    // Filters by GradeID, the grade the arrangement is filed under, so the second grade of a
    // two-grade arrangement is counted with its main grade.
    return gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tKaoShiBianPai] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                     "AND [GradeID]=? AND [KaoShiIndex] IS NULL"),
                      {year, xueqi, testt, int(getGcode(grade))})
        .toInt();
}

qint32 calcKaoShiNums(const QString &year, const QString &grade, qint32 seats)
{
    const qint64 students = gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM [tXNCN] WHERE [Year]=? AND [Grade]=?"),
                                       {year, int(getGcode(grade))})
                                .toLongLong();
    const qint64 perRoom = seats < 1 ? 30 : seats;
    // Rounds up in whole numbers: at 30 seats, 60 students give 89 / 30 = 2 rooms, 61 give 90 / 30
    // = 3, and none give 29 / 30 = 0.
    return qint32((students + perRoom - 1) / perRoom);
}

QString kaoShiZkh(qint32 room, qint32 seat)
{
    return padded(room, 2) + padded(seat, 3);
}

namespace {

// A Null class is left out, while a stored 0 is added as class 0.
void addClass(RemovedUnit &unit, const QVariant &cls)
{
    if (cls.isNull())
        return;
    const int c = cls.toInt();
    if (!unit.classes.contains(c))
        unit.classes << c;
}

void addGrade(RemovedUnit &unit, const QString &grade)
{
    if (!grade.isEmpty() && !unit.grades.contains(grade))
        unit.grades << grade;
}

} // namespace

RemovedUnit arrangedStudents(const Exam *filedUnder)
{
    // The student's own grade counts first, and GradeID stands in only where that is Null.
    QString sql = QStringLiteral("SELECT DISTINCT coalesce([Grade],[GradeID]) AS g, [cls] FROM [tKaoShiBianPai]");
    QVariantList params;
    if (filedUnder) {
        sql += QStringLiteral(" WHERE [Year]=? AND [XueQi]=? AND [TestT]=? AND [GradeID]=?");
        params = {filedUnder->year, filedUnder->xueqi, filedUnder->testt, int(filedUnder->gcode)};
    }
    RemovedUnit unit;
    // DISTINCT works on pairs of grade and class, so either may come up again and the add
    // functions drop repeats. Classes stay in the order first met: 1 and 3 of one grade, then 1
    // and 2 of the next, give 1, 3, 2.
    for (const QVariantList &r : gDB.rows(sql + QStringLiteral(" ORDER BY g, [cls]"), params)) {
        if (!r[0].isNull())
            addGrade(unit, getGradeName(r[0].toInt()));
        addClass(unit, r[1]);
    }
    return unit;
}

void addRollClasses(RemovedUnit &unit, const QString &year, const QString &grade)
{
    // The grade is added even when its roll turns out to be empty.
    addGrade(unit, grade);
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT DISTINCT [cls] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? "
                                 "ORDER BY [cls]"),
                  {year, int(getGcode(grade))}))
        addClass(unit, r[0]);
}

QStringList roomGrades(const QString &year, const QString &xueqi, const QString &testt)
{
    QStringList grades;
    // The test for codes above 0 also drops rooms whose grade is Null.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT [Grade] FROM [tKaoShiCanShu] WHERE [Year]=? AND "
                                                         "[XueQi]=? AND [TestT]=? AND [Grade]>0 ORDER BY [Grade]"),
                                          {year, xueqi, testt}))
        grades << getGradeName(r[0].toInt());
    return grades;
}

void clearKaoShiBianPai()
{
    Transaction t(gDB);
    // Has no condition, so the rows of every year and exam go as well.
    gDB.exec(QStringLiteral("DELETE FROM [tKaoShiBianPai]"));
    t.commit();
}
