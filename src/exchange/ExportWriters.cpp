#include "ExportWriters.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"

#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/References.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "platform/base/SingleText.h"
#include "platform/workbook/Cell.h"
#include "platform/workbook/WorkbookWriter.h"

#include <charconv>
#include <functional>

namespace {

bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// The road every writer takes: rows read first, nothing written without
// one; captions in row 1, one row per record from row 2; the bar moved
// before each row and back to 0 at the end, however the writer ends.
struct SheetPlan {
    QStringList captions;
    std::vector<QVariantList> rows;
    std::function<void(WorkbookWriter &, int row, const QVariantList &)> writeRow;
    std::function<void(WorkbookWriter &, int lastRow)> after; // below the rows
};

ExportOutcome writeSheet(const QString &path, const SheetPlan &plan, const Progress &progress)
{
    struct BackToZero {
        const Progress &p;
        ~BackToZero() { p.setValue(0); }
    } reset{progress};
    if (plan.rows.empty())
        return {};
    WorkbookWriter book(path);
    book.addSheet();
    for (int c = 0; c < plan.captions.size(); ++c)
        if (!plan.captions[c].isEmpty())
            book.setText(1, c + 1, plan.captions[c]);
    const int n = int(plan.rows.size());
    for (int r = 1; r <= n; ++r) {
        progress.setValue(float(r) * 100.0f / float(n));
        if (plan.writeRow)
            plan.writeRow(book, r + 1, plan.rows[size_t(r - 1)]);
    }
    if (plan.after)
        plan.after(book, n + 1);
    ExportOutcome out;
    out.rows = n;
    out.written = book.save();
    return out;
}

// Subject names as the dialogs hand them over; an empty list comes as one
// empty name, which has no column.
QStringList namedSubjects(const QStringList &subjects)
{
    QStringList out;
    for (const QString &s : subjects)
        if (!s.isEmpty())
            out << s;
    return out;
}

// The score columns of the subjects in table, every one checked to exist
// before anything is written.
QStringList scoreColumns(const QString &table, const QStringList &subjects, bool twoPapers)
{
    QStringList columns;
    for (const QString &s : subjects) {
        const QStringList need = twoPapers ? QStringList{s + QLatin1Char('1'), s + QLatin1Char('2')} : QStringList{s};
        for (const QString &c : need) {
            if (!checkIdentifier(c).isEmpty() || !gDB.hasColumn(table, c)) {
                throw ExchangeError(
                    twoPapers ? QStringLiteral("AB卷成绩表中没有科目“%1”的两卷成绩列（%2、%3），不能导出这个科目。"
                                               "请取消选择它后再导出。")
                                    .arg(s, need[0], need[1])
                              : QStringLiteral("成绩表中没有科目“%1”的成绩列，不能导出这个科目。请取消选择它后再导出。")
                                    .arg(s));
            }
        }
        columns << need;
    }
    return columns;
}

// " AND [field]<>?" for each number left out; none when the first is not
// above 0 (everything ticked).
QString leftOutCondition(const QString &field, const QVector<qint16> &leftOut, QVariantList &params)
{
    QString sql;
    if (leftOut.isEmpty() || leftOut.first() <= 0)
        return sql;
    for (qint16 n : leftOut) {
        sql += QStringLiteral(" AND %1<>?").arg(quoteName(field));
        params << n;
    }
    return sql;
}

// The classes a score file leaves out: none with the single 0 of a list
// whose every class is ticked. Else a row is left out by the class its list
// names it under, so that a student without a class goes with 0班 and is
// not lost to a Null that equals nothing.
QString leftOutClassCondition(const QVector<qint16> &leftOut, QVariantList &params)
{
    if (leavesNoClassOut(leftOut))
        return QString();
    return QStringLiteral(" AND ") + outsideClassesCondition(leftOut, params);
}

// A row of a file found again by class and number: a student without a
// class (none stored, or below 1) is written as class 0, which finds him
// when the file comes back, while a blank class stays a row that names no
// student.
QVariantList withListedClass(QVariantList row)
{
    if (!row.isEmpty()) {
        const QVariant &cls = row.first();
        bool number = false;
        const double n = cls.toDouble(&number);
        if (blank(cls) || (number && n < 1))
            row.first() = 0;
    }
    return row;
}

const QStringList kStudentFields{QStringLiteral("cls"),    QStringLiteral("num"),    QStringLiteral("StCode"),
                                 QStringLiteral("zkh"),    QStringLiteral("StName"), QStringLiteral("StSex"),
                                 QStringLiteral("LiKe"),   QStringLiteral("stfrom")};

} // namespace

namespace {

// Whether a score is written the way numberText writes its number (up to
// six digits, a point and up to three decimals without a trailing zero, no
// sign, no leading zero): then it is that number with no need to print it
// again. A grade's export meets a few hundred thousand of them.
bool plainScore(const QString &s, double &value)
{
    const qsizetype n = s.size();
    if (n == 0 || n > 10)
        return false;
    char digits[10];
    for (qsizetype k = 0; k < n; ++k)
        digits[k] = char(s[k].unicode());
    qsizetype i = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    if (i == 0 || i > 6 || (i > 1 && s[0] == u'0'))
        return false;
    if (i < n) {
        if (s[i] != u'.' || n - i - 1 < 1 || n - i - 1 > 3 || s[n - 1] == u'0')
            return false;
        for (qsizetype k = i + 1; k < n; ++k)
            if (s[k] < u'0' || s[k] > u'9')
                return false;
    }
    // Plain ASCII now: read as QString::toDouble reads it, rounded alike.
    const auto read = std::from_chars(digits, digits + n, value);
    return read.ec == std::errc() && read.ptr == digits + n;
}

} // namespace

namespace ExportCell {

void number(WorkbookWriter &book, int row, int col, const QVariant &value)
{
    // A number read or worked out as one (ranks, totals) needs no text.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        book.setNumber(row, col, value.toDouble());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Totals are singles, also when they come widened to a double: the
        // cell holds the figure (393.4), not the single's binary tail.
        const double d = value.toDouble();
        const float single = float(d);
        book.setNumber(row, col, double(single) == d ? singleValue(single) : d);
        return;
    }
    default:
        break;
    }
    if (blank(value))
        return;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok)
        book.setNumber(row, col, d);
    else
        book.setText(row, col, value.toString());
}

void text(WorkbookWriter &book, int row, int col, const QVariant &value)
{
    if (!blank(value))
        book.setText(row, col, value.toString());
}

void score(WorkbookWriter &book, int row, int col, const QVariant &value)
{
    if (value.isNull())
        return;
    const QString s = value.toString();
    if (double d = 0; plainScore(s, d)) {
        book.setNumber(row, col, d);
        return;
    }
    if (s.trimmed().isEmpty())
        return;
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && numberText(d) == s)
        book.setNumber(row, col, d);
    else
        book.setText(row, col, s);
}

void boolean(WorkbookWriter &book, int row, int col, const QVariant &value)
{
    if (!value.isNull())
        book.setBoolean(row, col, value.toBool());
}

QString stream(const QVariant &like)
{
    return !like.isNull() && like.toBool() ? QStringLiteral("理科") : QStringLiteral("文科");
}

} // namespace ExportCell

void writeStudentColumns(WorkbookWriter &book, int row, const QVariantList &v, bool withSource, int firstCol)
{
    using namespace ScoreFile;
    const int at = firstCol - kCls;
    ExportCell::number(book, row, at + kCls, v.value(0));
    ExportCell::number(book, row, at + kNum, v.value(1));
    ExportCell::text(book, row, at + kStCode, v.value(2));
    ExportCell::text(book, row, at + kZkh, v.value(3));
    ExportCell::text(book, row, at + kName, v.value(4));
    ExportCell::text(book, row, at + kSex, v.value(5));
    book.setText(row, at + kStream, ExportCell::stream(v.value(6)));
    if (withSource)
        ExportCell::text(book, row, at + kFrom, v.value(7));
}

ExportOutcome writeScoreExport(const QString &path, const Exam &exam, const QVector<qint16> &leftOutCls,
                               const QStringList &subjects, bool twoPapers, const Progress &progress)
{
    const QString table = twoPapers ? QStringLiteral("tABSR") : QStringLiteral("tHSR");
    const QStringList subs = namedSubjects(subjects);
    const QStringList columns = scoreColumns(table, subs, twoPapers);
    QVariantList params{exam.year, exam.gcode, exam.xueqi, exam.testt};
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND [TestT]=?")
                      .arg(quoteNames(kStudentFields + columns), table);
    sql += leftOutClassCondition(leftOutCls, params);
    sql += QStringLiteral(" ORDER BY [cls],[num]");

    SheetPlan plan;
    plan.rows = gDB.rows(sql, params);
    plan.captions = ScoreFile::fixedCaptions() + columns;
    plan.writeRow = [n = columns.size()](WorkbookWriter &book, int row, const QVariantList &v) {
        writeStudentColumns(book, row, withListedClass(v));
        for (int k = 0; k < n; ++k)
            ExportCell::score(book, row, ScoreFile::kFirstSubject + k, v.value(8 + k));
    };
    return writeSheet(path, plan, progress);
}

ExportOutcome writeBlankWithStudents(const QString &path, const QString &year, const QString &grade,
                                     const QVector<qint16> &leftOutCls, const QStringList &subjects,
                                     bool twoPapers, const Progress &progress)
{
    QVariantList params{year, getGcode(grade)};
    QString sql = QStringLiteral("SELECT %1 FROM [tXNCN] WHERE [Year]=? AND [Grade]=?").arg(quoteNames(kStudentFields));
    sql += leftOutClassCondition(leftOutCls, params);
    sql += QStringLiteral(" ORDER BY [cls],[num]");

    SheetPlan plan;
    plan.rows = gDB.rows(sql, params);
    plan.captions = ScoreFile::fixedCaptions();
    for (const QString &s : namedSubjects(subjects)) {
        if (twoPapers)
            plan.captions << s + QLatin1Char('1') << s + QLatin1Char('2');
        else
            plan.captions << s;
    }
    plan.writeRow = [twoPapers](WorkbookWriter &book, int row, const QVariantList &v) {
        writeStudentColumns(book, row, withListedClass(v), !twoPapers);
    };
    return writeSheet(path, plan, progress);
}

QString roomSeatNumber(qint64 room, qint64 seat)
{
    return QStringLiteral("%1%2").arg(room, 2, 10, QLatin1Char('0')).arg(seat, 3, 10, QLatin1Char('0'));
}

ExportOutcome writeBlankByRoom(const QString &path, const Exam &exam, const QVector<qint16> &leftOutRooms,
                               const QStringList &subjects, const Progress &progress)
{
    // Two grades share the rooms when the arrangement of every room holds
    // students of exactly two grades.
    const QVariantList key{exam.year, exam.gcode, exam.xueqi, exam.testt};
    const QString where = QStringLiteral(" FROM [tKaoShiBianPai] WHERE [Year]=? AND [GradeID]=? AND [XueQi]=? AND [testt]=?");
    std::vector<QVariantList> grades =
        gDB.rows(QStringLiteral("SELECT DISTINCT [Grade]") + where + QStringLiteral(" ORDER BY [Grade]"), key);
    const bool twoGrades = grades.size() == 2;

    QVariantList params = key;
    QString sql = QStringLiteral("SELECT [Cls],[Num],[StCode],[KaoShiIndex],[stName],[stSex],[Like],[stfrom],[KSNum],"
                                 "[Grade]") +
                  where + leftOutCondition(QStringLiteral("KaoShiIndex"), leftOutRooms, params) +
                  QStringLiteral(" ORDER BY [KaoShiIndex],[KSNum]");
    // Students the arrangement did not place have no admission number to
    // make: they are left out and counted.
    std::vector<QVariantList> rows;
    int unplaced = 0;
    for (QVariantList &r : gDB.rows(sql, params)) {
        if (r[3].isNull() || r[8].isNull())
            ++unplaced;
        else
            rows.push_back(std::move(r));
    }

    SheetPlan plan;
    plan.rows = std::move(rows);
    plan.captions = ScoreFile::fixedCaptions();
    if (twoGrades)
        plan.captions[ScoreFile::kStCode - 1] = QStringLiteral("年级");
    plan.captions << namedSubjects(subjects);
    plan.writeRow = [twoGrades](WorkbookWriter &book, int row, const QVariantList &v) {
        using namespace ScoreFile;
        QVariantList student = withListedClass(v);
        student[3] = QVariant(); // the admission number comes from room and seat
        writeStudentColumns(book, row, student);
        if (twoGrades)
            book.setText(row, kStCode, getGradeName(v[9].toInt()));
        book.setNumberFormat(row, kZkh, QStringLiteral("0####"));
        book.setText(row, kZkh, roomSeatNumber(v[3].toLongLong(), v[8].toLongLong()));
    };
    plan.after = [&](WorkbookWriter &book, int lastRow) {
        book.setText(lastRow + 2, ScoreFile::kSex,
                     QStringLiteral("准考号的涵义:前面两位数字代表考室,后三位数字代表考室座位号"));
        if (!twoGrades)
            return;
        QString other;
        for (const QVariantList &g : grades)
            if (g[0].toInt() != exam.gcode)
                other = getGradeName(g[0].toInt());
        book.setText(lastRow + 3, ScoreFile::kZkh,
                     QStringLiteral("为双年级考室合编:") + exam.grade + QStringLiteral("(主);") + other +
                         QStringLiteral("(从)"));
    };
    ExportOutcome out = writeSheet(path, plan, progress);
    if (!out.written.isEmpty())
        out.leftOut = unplaced;
    return out;
}

ExportOutcome writeScoresByRoom(const QString &path, const Exam &exam, const QStringList &subjects,
                                const Progress &progress)
{
    const QStringList columns = scoreColumns(QStringLiteral("tHSR"), namedSubjects(subjects), false);
    SheetPlan plan;
    plan.rows = gDB.rows(QStringLiteral("SELECT %1 FROM [tHSR] WHERE [Year]=? AND [Grade]=? AND [XueQi]=? AND "
                                        "[TestT]=? ORDER BY [KS],[KSNum]")
                             .arg(quoteNames(QStringList{QStringLiteral("KS"), QStringLiteral("KSNum")} + columns)),
                         {exam.year, exam.gcode, exam.xueqi, exam.testt});
    plan.captions = QStringList{QStringLiteral("考场"), QStringLiteral("座位号")} + columns;
    plan.writeRow = [n = columns.size()](WorkbookWriter &book, int row, const QVariantList &v) {
        ExportCell::number(book, row, 1, v[0]);
        ExportCell::number(book, row, 2, v[1]);
        for (int k = 0; k < n; ++k)
            ExportCell::score(book, row, 3 + k, v.value(2 + k));
    };
    return writeSheet(path, plan, progress);
}

QStringList studentFileCaptions()
{
    return {QStringLiteral("班级"), QStringLiteral("编号"),     QStringLiteral("学籍号"),   QStringLiteral("准考号"),
            QStringLiteral("姓名"), QStringLiteral("性别"),     QStringLiteral("寄宿"),     QStringLiteral("本校学籍"),
            QStringLiteral("类别来源"), QStringLiteral("相片地址")};
}

ExportOutcome writeStudentFile(const QString &path, const QString &year, const QString &grade, int cls,
                               const Progress &progress)
{
    QVariantList params{year, getGcode(grade)};
    QString sql = QStringLiteral("SELECT [cls],[num],[StCode],[zkh],[StName],[StSex],[jisu],[benxiao],[stfrom],"
                                 "[xpAddress] FROM [tXNCN] WHERE [Year]=? AND [Grade]=?");
    if (cls > 0) {
        sql += QStringLiteral(" AND [cls]=?");
        params << cls;
    }
    sql += QStringLiteral(" ORDER BY [cls],[num]");
    SheetPlan plan;
    plan.rows = gDB.rows(sql, params);
    plan.captions = studentFileCaptions();
    plan.writeRow = [](WorkbookWriter &book, int row, const QVariantList &v) {
        ExportCell::number(book, row, 1, withListedClass(v)[0]);
        ExportCell::number(book, row, 2, v[1]);
        for (int c : {3, 4, 5, 6, 9, 10})
            ExportCell::text(book, row, c, v[c - 1]);
        ExportCell::boolean(book, row, 7, v[6]);
        ExportCell::boolean(book, row, 8, v[7]);
    };
    return writeSheet(path, plan, progress);
}

ExportOutcome writeBlankStudentFile(const QString &path)
{
    if (gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] LIMIT 1")).empty())
        return {};
    SheetPlan plan;
    plan.captions = studentFileCaptions();
    plan.rows.emplace_back(); // the caption row alone
    ExportOutcome out = writeSheet(path, plan, {});
    out.rows = 0;
    return out;
}

QString excelStsFormatText()
{
    const QStringList lines{
        QStringLiteral("1.第一行为列标题,列标题的定义分别为:第一列A(班级),第二列B(编号),第三列C("),
        QStringLiteral("学号),第四列D(准考号),第五列E(姓名),第六列F(性别),第七列G(寄宿),第八列H("),
        QStringLiteral("本校学籍)第八列I(类别来源),第九列J(相片地址)"),
        QStringLiteral("2.一定要从第二行开始才录入具体的数据,其中学生姓名(E列)为必填项,而其它列可"),
        QStringLiteral("以不填."),
        QStringLiteral("3.班级,编号或者科目,只能用数字;班级、编号必须填写(系统按班级和编号找到学生)    "),
        QStringLiteral("4.性别只填\"男\"或\"女\"(如果不填,系统自动认为\"男\")"),
        QStringLiteral("5.寄宿只填True和False,Ture:代表寄宿生;False代表非寄宿生(如果不填系统默认"),
        QStringLiteral("为False)") + QString(66, QLatin1Char(' ')),
        QStringLiteral("6.本校学籍只填True和False,True:代表本校的学籍;False代表外校学籍(如果不填"),
        QStringLiteral("系统默认为本校学籍)"),
        QStringLiteral("7.请务必按以上说明来定制Excel学生信息;"),
        QStringLiteral("8.当然你也可以通过系统来生成空白的Excel学生信息"),
    };
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
