#include "ScoreSheetReader.h"
#include "core/ScoreError.h"

#include "core/ExamKey.h"
#include "shell/WriteRights.h"
#include "ScoreFileLayout.h"
#include "ScoreSheetCheck.h"
#include "ImportNames.h"

#include "core/ScoreText.h"
#include "core/StudentNames.h"
#include "core/Subjects.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

using namespace ScoreFile;

namespace {

// Sizes of the text fields that the import writes.
constexpr int kCodeSize = 100; // StCode, zkh, stfrom
constexpr int kNameSize = 50;
constexpr int kPhotoSize = 250; // xpAddress
// tXNCN keeps the class as a 16-bit number.
constexpr qint64 kMaxCls = std::numeric_limits<qint16>::max();

QString columnLabel(int col)
{
    return columnName(col) + QStringLiteral("列");
}

// A serial day number as the date (and time) it stands for.
QString dateText(double serial)
{
    const QDateTime at = dateOfSerial(serial);
    return at.time() == QTime(0, 0) ? at.date().toString(Qt::ISODate) : at.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// Why a cell read from a formula has no value to import.
const QString kNoResult = QStringLiteral("公式没有计算结果");

// A class or number cell: the whole number it holds, or why it holds none.
bool keyNumber(const Cell &cell, const QString &what, qint64 max, qint64 &value, QString &why)
{
    if (cell.isUncalculated()) {
        why = QStringLiteral("%1的%2，无法确定是哪一个学生").arg(what, kNoResult);
        return false;
    }
    if (cell.isEmpty()) {
        why = QStringLiteral("%1为空，无法确定是哪一个学生").arg(what);
        return false;
    }
    if (!wholeNumberOf(cell, value)) {
        why = QStringLiteral("%1“%2”不是整数，无法确定是哪一个学生").arg(what, shortText(cell.text()));
        return false;
    }
    // A negative number stands for the class (number) it is stored as.
    value = qAbs(value);
    if (value > max) {
        why = QStringLiteral("%1“%2”超出范围").arg(what, shortText(cell.text()));
        return false;
    }
    return true;
}

// A room or seat cell: the leading number of its text ("03" and "3号" are
// 3), or why there is none.
bool placeNumber(const Cell &cell, const QString &what, qint64 &value, QString &why)
{
    if (cell.isUncalculated()) {
        why = QStringLiteral("%1的%2").arg(what, kNoResult);
        return false;
    }
    if (cell.isEmpty() || cell.text().trimmed().isEmpty()) {
        why = QStringLiteral("%1为空").arg(what);
        return false;
    }
    const double v = cell.isNumber() ? cell.number() : scoreValue(cell.text());
    if (cell.isError() || !std::isfinite(v) || v != std::trunc(v) || v < 0 || v > 2147483647.0) {
        why = QStringLiteral("%1“%2”不是整数").arg(what, shortText(cell.text()));
        return false;
    }
    value = qint64(v);
    return true;
}

class RowReader {
public:
    RowReader(const Sheet &sheet, const ImportLayout &layout, const std::vector<ScoreColumn> &columns,
              ImportResult &report)
        : m_sheet(sheet), m_layout(layout), m_columns(columns), m_report(report),
          m_nameCol(byRoomNameColumn(sheet, layout))
    {
        if (layout.gradePerRow())
            for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Grade],[Gcode] FROM [tGrade] ORDER BY rowid")))
                if (const QString name = r.value(0).toString().trimmed().toCaseFolded(); !m_grades.contains(name))
                    m_grades.insert(name, r.value(1).toLongLong());
    }

    bool hasAnyValue(int row) const
    {
        for (int col = kCls; col <= m_layout.lastStudentCol(); ++col)
            if (!m_sheet.cell(row, col).isEmpty())
                return true;
        for (const ScoreColumn &c : m_columns)
            if (!m_sheet.cell(row, c.col).isEmpty())
                return true;
        return false;
    }

    // False when the row is refused (told in the report).
    bool read(int row, ScoreSheetRow &out)
    {
        out.row = row;
        if (m_layout.byRoom()) {
            qint64 room = 0, seat = 0;
            QString why;
            if (!placeNumber(m_sheet.cell(row, kCls), QStringLiteral("考场（A列）"), room, why)
                || !placeNumber(m_sheet.cell(row, kNum), QStringLiteral("座位号（B列）"), seat, why))
                return refuse(row, why + QStringLiteral("，无法确定是哪一个学生"));
            out.cls = qint32(room);
            out.num = qint32(seat);
            // A name beside the seat is only compared with the seat's student.
            if (m_nameCol > 0)
                if (const Cell name = m_sheet.cell(row, m_nameCol); name.isText())
                    out.name = name.text().trimmed();
            readScores(row, out);
            return true;
        }
        const Cell name = m_sheet.cell(row, kName);
        if (name.isUncalculated())
            return refuse(row, QStringLiteral("姓名（E列）的") + kNoResult);
        if (const QString why = studentNameRefusal(name.isEmpty() ? QString() : name.text()); !why.isEmpty())
            return refuse(row, why + QStringLiteral("（E列）"));
        if (name.isError())
            return refuse(row, QStringLiteral("姓名（E列）是错误值%1").arg(name.text()));
        if (name.text().size() > kNameSize)
            return refuse(row, QStringLiteral("姓名“%1”超过%2个字符").arg(shortText(name.text()), QString::number(kNameSize)));
        out.name = name.text();

        if (m_layout.gradePerRow() && !readGrade(row, out))
            return false;
        qint64 cls = 0, num = 0;
        QString why;
        if (!keyNumber(m_sheet.cell(row, kCls), QStringLiteral("班级（A列）"), kMaxCls, cls, why)
            || !keyNumber(m_sheet.cell(row, kNum), QStringLiteral("编号（B列）"), std::numeric_limits<qint32>::max(),
                          num, why))
            return refuse(row, why);
        out.cls = qint32(cls);
        out.num = qint32(num);

        if (m_layout.stCodeCol > 0)
            out.stCode = text(row, m_layout.stCodeCol, QStringLiteral("学籍号"), kCodeSize);
        constexpr int anySize = std::numeric_limits<int>::max();
        out.zkh = text(row, kZkh, QStringLiteral("准考号"), kCodeSize);
        if (m_layout.fromCol > 0)
            out.stfrom = text(row, m_layout.fromCol, QStringLiteral("类别来源"), kCodeSize);
        if (const auto sex = text(row, kSex, QStringLiteral("性别"), anySize))
            out.sex = sexOf(*sex);
        if (m_layout.streamCol > 0)
            if (const auto stream = text(row, m_layout.streamCol, QStringLiteral("文理科"), anySize))
                out.like = likeOf(*stream);
        // A Boolean cell reads as TRUE or FALSE, as its text does in any case.
        if (m_layout.boardingCol > 0)
            if (const auto v = text(row, m_layout.boardingCol, QStringLiteral("寄宿"), anySize))
                out.boarding = v->toUpper() == QLatin1String("TRUE");
        if (m_layout.ownSchoolCol > 0)
            if (const auto v = text(row, m_layout.ownSchoolCol, QStringLiteral("本校学籍"), anySize))
                out.ownSchool = v->toUpper() != QLatin1String("FALSE");
        if (m_layout.photoCol > 0)
            out.photo = text(row, m_layout.photoCol, QStringLiteral("相片地址"), kPhotoSize);
        readScores(row, out);
        return true;
    }

private:
    bool refuse(int row, const QString &cause)
    {
        m_report.refused.push_back({row, 0, cause});
        return false;
    }

    void skip(int row, int col, const QString &cause) { m_report.skipped.push_back({row, col, cause}); }

    // A blank cell writes nothing, nor does one of blanks only (a NUL, as a
    // blank field of the program's own files comes back); a value the field
    // cannot hold is left out.
    std::optional<QString> text(int row, int col, const QString &what, int size)
    {
        const Cell cell = m_sheet.cell(row, col);
        if (cell.isEmpty() || (!cell.isError() && !cell.isUncalculated() && !hasScore(cell.text())))
            return std::nullopt;
        if (cell.isUncalculated()) {
            skip(row, col, QStringLiteral("%1：%2，没有导入").arg(what, kNoResult));
            return std::nullopt;
        }
        if (cell.isError()) {
            skip(row, col, QStringLiteral("%1是错误值%2，没有导入").arg(what, cell.text()));
            return std::nullopt;
        }
        const QString value = cell.text();
        if (value.size() > size) {
            skip(row, col, QStringLiteral("%1“%2”超过%3个字符，没有导入").arg(what, shortText(value), QString::number(size)));
            return std::nullopt;
        }
        return value;
    }

    std::optional<QString> score(int row, const ScoreColumn &c)
    {
        const Cell cell = m_sheet.cell(row, c.col);
        // Unknown is not blank: the stored score stays.
        if (cell.isUncalculated()) {
            skip(row, c.col, QStringLiteral("%1成绩：%2，没有导入").arg(c.subject, kNoResult));
            return std::nullopt;
        }
        if (cell.isEmpty())
            return QString(); // a blank score cell: no score
        if (cell.isError()) {
            skip(row, c.col, QStringLiteral("%1成绩是错误值%2，没有导入").arg(c.subject, cell.text()));
            return std::nullopt;
        }
        // TRUE or FALSE, or a date, is no score, though its text would fit
        // the column.
        if (cell.isBoolean()) {
            skip(row, c.col, QStringLiteral("%1成绩是逻辑值%2，不是成绩，没有导入").arg(c.subject, cell.text()));
            return std::nullopt;
        }
        if (cell.isDate()) {
            skip(row, c.col, QStringLiteral("%1成绩是日期或时间%2，不是成绩，没有导入").arg(c.subject, dateText(cell.number())));
            return std::nullopt;
        }
        QString value = cell.text();
        // Only blanks, as every score reader takes them (NULs and other
        // control characters too): no score, as an empty cell.
        if (!hasScore(value))
            return QString();
        // A text without any digit (缺考) is stored as the file has it and
        // reads as 0; anything holding a number must read whole as one, as
        // every report reads a stored score ("８．５Ｅ１" is 85), so that a
        // file the program wrote reads back as the scores it holds.
        if (cell.isNumber() || holdsDigit(value)) {
            const ScoreReading number = readScore(value);
            if (!number.whole || number.value < 0) {
                skip(row, c.col,
                     QStringLiteral("%1成绩“%2”%3，没有导入，原来的成绩保持不变")
                         .arg(c.subject, shortText(value),
                              number.whole ? QStringLiteral("是负数") : QStringLiteral("不是有效的数字")));
                return std::nullopt;
            }
            value = storedScoreText(number);
        }
        if (value.size() > c.size) {
            skip(row, c.col, QStringLiteral("%1成绩“%2”超过%3个字符，没有导入").arg(c.subject, shortText(value), QString::number(c.size)));
            return std::nullopt;
        }
        return value;
    }

    void readScores(int row, ScoreSheetRow &out)
    {
        out.scores.reserve(m_columns.size());
        for (const ScoreColumn &c : m_columns)
            out.scores.push_back(score(row, c));
    }

    // The grade that the row's grade cell names; a blank or unknown one
    // would store the student where no window shows it.
    bool readGrade(int row, ScoreSheetRow &out)
    {
        const Cell cell = m_sheet.cell(row, m_layout.gradeCol);
        const QString where = QStringLiteral("年级（%1列）").arg(columnName(m_layout.gradeCol));
        if (cell.isUncalculated())
            return refuse(row, where + QStringLiteral("的") + kNoResult);
        const QString name = cell.text().trimmed();
        if (cell.isEmpty() || name.isEmpty())
            return refuse(row, where + QStringLiteral("为空，无法确定是哪一个学生"));
        const auto it = m_grades.constFind(name.toCaseFolded());
        if (it == m_grades.constEnd())
            return refuse(row, QStringLiteral("年级“%1”不是系统中的年级").arg(shortText(name)));
        // The score tables keep the grade code in a byte.
        if (*it <= 0 || *it > 255)
            return refuse(row, QStringLiteral("年级“%1”的编号%2超出范围").arg(name).arg(*it));
        out.grade = qint32(*it);
        return true;
    }

    const Sheet &m_sheet;
    const ImportLayout &m_layout;
    const std::vector<ScoreColumn> &m_columns;
    ImportResult &m_report;
    const int m_nameCol; // by room: the 姓名 column, if any
    QHash<QString, qint64> m_grades; // case-folded name -> code
};

} // namespace

namespace {

// Lower-case names of the subjects of tsubs; a deleted one (isNew -1) is
// in deleted instead, when asked for: its columns go at exit, so nothing
// is imported into them.
QSet<QString> registeredSubjects(QSet<QString> *deleted = nullptr)
{
    QSet<QString> registered;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject],[isNew] FROM [tsubs]"))) {
        const QString name = r.value(0).toString().trimmed().toLower();
        if (deleted && r.value(1).toInt() == -1)
            deleted->insert(name);
        else
            registered.insert(name);
    }
    return registered;
}

// Whether the user may write a row's student: its grade, when the file
// names grades, and its class. By room the class is the score row's,
// asked where the row is found.
class RowRights {
public:
    RowRights(const ImportLayout &layout, const QString &grade)
        : m_byRoom(layout.byRoom()), m_gradePerRow(layout.gradePerRow()), m_grade(grade)
    {
        if (!m_rights.all() && m_gradePerRow)
            for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Grade] FROM [tgrade]")))
                m_gradeOf.insert(getGcode(r.value(0).toString()), r.value(0).toString());
    }
    // The row's grade and class; whether a grade's students without a
    // class are the user's is asked once per grade (WriteRights holds it).
    QString refusal(const ScoreSheetRow &r) const
    {
        if (m_rights.all() || m_byRoom)
            return QString();
        return m_rights.classRowRefusal(m_gradePerRow ? m_gradeOf.value(r.grade) : m_grade, r.cls);
    }

private:
    WriteRights m_rights;
    bool m_byRoom, m_gradePerRow;
    QString m_grade;
    QHash<qint32, QString> m_gradeOf;
};

QString paperSubjectOf(const QString &caption, const QSet<QString> &registered, QString *why)
{
    const QString name = captionWithoutBlanks(caption, registered);
    if (registered.contains(name.toLower()))
        return QString(); // the subject's score column
    const QString subject = name.chopped(name.isEmpty() ? 0 : 1).trimmed();
    const bool paper = name.endsWith(QLatin1Char('1')) || name.endsWith(QLatin1Char('2'));
    if (!paper || subject.isEmpty()) {
        if (why)
            *why = QStringLiteral("不是科目的第一卷（科目名加1）、第二卷（科目名加2）或科目的成绩");
        return QString();
    }
    if (!registered.contains(subject.toLower())) {
        if (const QString problem = subjectNameProblem(subject); !problem.isEmpty()) {
            if (why)
                *why = QStringLiteral("“%1”不能作为科目（%2）").arg(shortText(subject), problem);
            return QString();
        }
    }
    return subject;
}

// Captions of row 1 after the last caption column that the layout reads.
void tellCaptionsBeyond(const Sheet &sheet, int lastCol, QStringList &notes)
{
    // A few are named; a sheet may hold thousands.
    constexpr int kNamed = 10;
    QStringList beyond;
    int count = 0;
    for (int col = lastCol + 1; col <= sheet.colCount(); ++col) {
        if (const QString caption = sheet.cell(1, col).text(); !caption.trimmed().isEmpty()) {
            if (++count <= kNamed)
                beyond << columnLabel(col) + QStringLiteral("“") + shortText(caption) + QStringLiteral("”");
        }
    }
    if (count > kNamed)
        beyond << QStringLiteral("以及其后的%1列").arg(count - kNamed);
    if (!beyond.isEmpty())
        notes << QStringLiteral("科目列只读到%1列为止，%2没有导入。")
                     .arg(columnName(lastCol), beyond.join(QStringLiteral("、")));
}

} // namespace

int byRoomNameColumn(const Sheet &sheet, const ImportLayout &layout)
{
    if (!layout.byRoom())
        return 0;
    for (int col = layout.firstCaption; col <= layout.lastCaptionIn(sheet.colCount()); ++col) {
        QString caption = sheet.cell(1, col).text();
        caption.removeIf([](QChar c) { return c.isSpace(); });
        if (caption == QStringLiteral("姓名"))
            return col;
    }
    return 0;
}

bool scoreColumnIsBlank(const Sheet &sheet, int col, int lastRow)
{
    const int end = std::min(lastRow, sheet.rowCount());
    // No row read: nothing to say the column was left blank in.
    if (end < kFirstDataRow)
        return false;
    for (int row = kFirstDataRow; row <= end; ++row)
        if (const Cell cell = sheet.cell(row, col); !cell.isEmpty() && !(cell.isText() && !hasScore(cell.text())))
            return false;
    return true;
}

QString captionWithoutBlanks(const QString &caption, const QSet<QString> &registered)
{
    const QString trimmed = caption.trimmed();
    QString bare = trimmed;
    bare.removeIf([](QChar c) { return c.isSpace(); });
    if (bare == trimmed)
        return trimmed;
    const bool paper = bare.size() > 1 && (bare.endsWith(QLatin1Char('1')) || bare.endsWith(QLatin1Char('2')));
    if (registered.contains(bare.toLower()) || (paper && registered.contains(bare.chopped(1).toLower())))
        return bare;
    return trimmed;
}

QString paperSubjectOf(const QString &caption, QString *why)
{
    return paperSubjectOf(caption, registeredSubjects(), why);
}

QStringList paperSubjectsOf(const Sheet &sheet)
{
    const QSet<QString> registered = registeredSubjects();
    QStringList subjects;
    const ImportLayout &layout = twoPaperLayout();
    for (int col = layout.firstCaption; col <= layout.lastCaptionIn(sheet.colCount()); ++col) {
        const Cell cell = sheet.cell(1, col);
        if (cell.isUncalculated())
            continue;
        const QString subject = paperSubjectOf(cell.text(), registered, nullptr);
        if (!subject.isEmpty() && !subjects.contains(subject, Qt::CaseInsensitive))
            subjects << subject;
    }
    return subjects;
}

std::vector<ScoreColumn> scoreColumnsOf(const Sheet &sheet, QStringList &notes, const RefusedSubjects &refused,
                                        const ImportLayout &layout, int lastRow)
{
    std::vector<ScoreColumn> columns;
    QHash<QString, int> bySubject; // lower-case subject -> index in columns
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    const TableDef absr = gDB.tableDef(QStringLiteral("tABSR"));
    QSet<QString> deleted;
    const QSet<QString> registered = registeredSubjects(&deleted);
    const WriteRights rights;
    if (layout.captions == CaptionMeaning::None)
        return columns;
    const bool papers = layout.captions == CaptionMeaning::Paper;
    const int lastCol = layout.lastCaptionIn(sheet.colCount());
    QStringList blank; // subjects whose column holds no score
    const int nameCol = byRoomNameColumn(sheet, layout); // by room: names, no scores
    for (int col = layout.firstCaption; col <= lastCol; ++col) {
        const Cell captionCell = sheet.cell(1, col);
        if (captionCell.isUncalculated()) {
            notes << QStringLiteral("%1的列标题是没有计算结果的公式，这一列没有导入。").arg(columnLabel(col));
            continue;
        }
        const QString caption = captionCell.text();
        if (caption.isEmpty())
            continue;
        if (int(columns.size()) == kMaxScoreColumns) {
            notes << QStringLiteral("一次最多导入%1个成绩列，%2及以后的列没有导入。").arg(kMaxScoreColumns).arg(columnLabel(col));
            break;
        }
        if (col == nameCol)
            continue;
        const QString where = columnLabel(col) + QStringLiteral("“") + shortText(caption) + QStringLiteral("”");
        QString subject, ofSubject; // the tABSR or tHSR column, and the subject it belongs to
        if (papers) {
            // The caption names its column of tABSR.
            QString why;
            const QString paperOf = paperSubjectOf(caption, registered, &why);
            if (!why.isEmpty()) {
                notes << QStringLiteral("%1%2，这一列没有导入。").arg(where, why);
                continue;
            }
            if (const auto it = refused.constFind(paperOf.toLower()); !paperOf.isEmpty() && it != refused.constEnd()) {
                notes << QStringLiteral("%1对应的新科目“%2”不能增加（%3），这一列没有导入。").arg(where, shortText(paperOf), *it);
                continue;
            }
            subject = captionWithoutBlanks(caption, registered);
            ofSubject = paperOf.isEmpty() ? subject : paperOf;
        } else {
            bool leftOut = false;
            try {
                subject = getSysSubOfExcelSub(caption).trimmed();
            } catch (const ScoreError &) {
                // The user emptied its system subject: the column is left out.
                leftOut = true;
            }
            if (subject.isEmpty()) {
                notes << (leftOut ? QStringLiteral("%1不导入（科目对应中“系统内的科目”为空）。")
                                  : QStringLiteral("%1没有对应的系统科目，这一列没有导入。"))
                             .arg(where);
                continue;
            }
            if (const auto it = refused.constFind(subject.toLower()); it != refused.constEnd()) {
                notes << QStringLiteral("%1对应的新科目“%2”不能增加（%3），这一列没有导入。").arg(where, shortText(subject), *it);
                continue;
            }
            ofSubject = subject;
            if (deleted.contains(subject.toLower())) {
                notes << QStringLiteral("%1对应的科目“%2”已删除，这一列没有导入。").arg(where, shortText(subject));
                continue;
            }
            // A subject of tsubs owns its column; any other name must be one
            // that could be a subject (not 总分, not a student field).
            const QString why = registered.contains(subject.toLower()) ? QString() : subjectNameProblem(subject);
            if (!why.isEmpty()) {
                notes << QStringLiteral("%1对应的“%2”不能作为科目（%3），这一列没有导入。").arg(where, shortText(subject), why);
                continue;
            }
        }
        if (papers && deleted.contains(ofSubject.toLower())) {
            notes << QStringLiteral("%1对应的科目“%2”已删除，这一列没有导入。").arg(where, shortText(ofSubject));
            continue;
        }
        if (const QString why = rights.refusal(QString(), 0, ofSubject); !why.isEmpty()) {
            notes << QStringLiteral("%1没有导入：%2").arg(where, why);
            continue;
        }
        // A column left blank was not filled in: it clears no stored score.
        if (lastRow > 0 && scoreColumnIsBlank(sheet, col, lastRow)) {
            blank << subject;
            continue;
        }
        ScoreColumn c{col, caption, subject};
        c.size = std::numeric_limits<int>::max();
        for (auto [def, in, written] :
             {std::tuple{&hsr, &c.inHsr, layout.writesHsr}, std::tuple{&absr, &c.inAbsr, layout.writesAbsr}}) {
            // Scores go into text columns only.
            const FieldDef *f = written ? def->field(subject) : nullptr;
            *in = f && (f->type == FieldType::Text || f->type == FieldType::Memo);
            if (*in && f->type == FieldType::Text && f->size > 0)
                c.size = std::min(c.size, f->size);
        }
        if (!c.inHsr && !c.inAbsr) {
            notes << QStringLiteral("成绩表中没有%1“%2”，%3没有导入。")
                         .arg(papers ? QStringLiteral("字段") : QStringLiteral("科目"), shortText(subject), where);
            continue;
        }
        if (layout.writesHsr && layout.writesAbsr) {
            if (!c.inHsr)
                notes << QStringLiteral("成绩表tHSR中没有科目“%1”，%2只导入到AB卷成绩表。").arg(shortText(subject), where);
            if (!c.inAbsr)
                notes << QStringLiteral("AB卷成绩表tABSR中没有科目“%1”，%2只导入到成绩表。").arg(shortText(subject), where);
        }
        const QString key = subject.toLower();
        if (const auto it = bySubject.constFind(key); it != bySubject.constEnd()) {
            ScoreColumn &earlier = columns[*it];
            notes << QStringLiteral("%1和%2都对应%3“%4”，只导入右边的%5。")
                         .arg(columnLabel(earlier.col), columnLabel(col),
                              papers ? QStringLiteral("字段") : QStringLiteral("科目"), shortText(subject), columnLabel(col));
            earlier = c;
            continue;
        }
        bySubject.insert(key, int(columns.size()));
        columns.push_back(c);
    }
    // A subject read from another column of the sheet is not named.
    blank.removeIf([&](const QString &s) { return bySubject.contains(s.toLower()); });
    blank.removeDuplicates();
    if (!blank.isEmpty())
        notes << QStringLiteral("以下科目列全部为空，没有导入：") + blank.join(QStringLiteral("、"));
    tellCaptionsBeyond(sheet, lastCol, notes);
    return columns;
}

namespace {

QString placeText(const ImportLayout &layout, qint32 cls, qint32 num)
{
    return (layout.byRoom()        ? QStringLiteral("考场%1、座位号%2")
            : layout.gradePerRow() ? QStringLiteral("年级、班级%1、编号%2")
                                   : QStringLiteral("班级%1、编号%2"))
        .arg(cls)
        .arg(num);
}

// Two rows of one place under two names are two students in the file, and
// neither can be told to be the one the place holds.
bool namesAnother(const QString &a, const QString &b)
{
    return !a.trimmed().isEmpty() && !b.trimmed().isEmpty() && !sameStudentName(a, b);
}

QString twoNamesCause(const ImportLayout &layout, qint32 cls, qint32 num, int firstRow, const QString &firstName,
                      int laterRow, const QString &laterName)
{
    return QStringLiteral("%1在文件中有两行，姓名不同（第%2行“%3”、第%4行“%5”），无法确定哪一行是该%6的成绩，这两行都没有导入")
        .arg(placeText(layout, cls, num))
        .arg(firstRow)
        .arg(shownStudentName(firstName))
        .arg(laterRow)
        .arg(shownStudentName(laterName), layout.byRoom() ? QStringLiteral("座位上学生") : QStringLiteral("学生"));
}

} // namespace

QString repeatedRowCause(const ImportLayout &layout, const ScoreSheetRow &r)
{
    if (namesAnother(r.firstName, r.name))
        return twoNamesCause(layout, r.cls, r.num, r.firstRow, r.firstName, r.row, r.name);
    return placeText(layout, r.cls, r.num)
        + (layout.byRoom() ? QStringLiteral("与第%1行相同，同一个座位不能导入两次")
                           : QStringLiteral("与第%1行相同，同一个学生不能导入两次"))
              .arg(r.firstRow);
}

QString namedAgainCause(const ImportLayout &layout, const ScoreSheetRow &r)
{
    return twoNamesCause(layout, r.cls, r.num, r.row, r.name, r.laterRow, r.laterName);
}

ScoreSheet readScoreSheet(const Sheet &sheet, int lastRow, const RefusedSubjects &refused, const ImportLayout &layout,
                          const QString &grade)
{
    ScoreSheet out;
    out.columns = scoreColumnsOf(sheet, out.report.notes, refused, layout, lastRow);
    RowReader reader(sheet, layout, out.columns, out.report);
    RowRights rowRights(layout, grade);
    QHash<qint64, int> firstRowOf; // class and number -> index in out.rows
    // Rows past the sheet's last value are empty: no need to visit them.
    const int end = std::min(lastRow, sheet.rowCount());
    for (int row = kFirstDataRow; row <= end; ++row) {
        if (!reader.hasAnyValue(row))
            continue;
        ScoreSheetRow r;
        if (!reader.read(row, r))
            continue;
        if (const QString why = rowRights.refusal(r); !why.isEmpty()) {
            out.report.refused.push_back({row, 0, why});
            continue;
        }
        const qint64 key = (qint64(r.grade) << 48) | (qint64(r.cls) << 32) | quint32(r.num);
        if (const auto it = firstRowOf.constFind(key); it != firstRowOf.constEnd()) {
            ScoreSheetRow &first = out.rows[size_t(*it)];
            r.firstRow = first.row;
            r.firstName = first.name;
            if (first.laterRow == 0 && namesAnother(first.name, r.name)) {
                first.laterRow = r.row;
                first.laterName = r.name;
            }
            out.repeated.push_back(std::move(r));
            continue;
        }
        firstRowOf.insert(key, int(out.rows.size()));
        out.rows.push_back(std::move(r));
    }
    // Rows past the last row are not read; the user is told which hold data.
    int first = 0, last = 0, count = 0;
    for (int row = std::max(lastRow, 1) + 1; row <= sheet.rowCount(); ++row) {
        if (!reader.hasAnyValue(row))
            continue;
        first = first ? first : row;
        last = row;
        ++count;
    }
    if (count == 1)
        out.report.unread << QStringLiteral("工作表第%1行还有数据，在指定的最大行数%2之后，没有读取，也没有导入。")
                                 .arg(first)
                                 .arg(lastRow);
    else if (count > 1)
        out.report.unread << QStringLiteral("工作表第%1行至第%2行还有%3行数据，在指定的最大行数%4之后，没有读取，也没有导入。")
                                 .arg(first)
                                 .arg(last)
                                 .arg(count)
                                 .arg(lastRow);
    if (count > 0)
        out.report.unread << QStringLiteral("如需导入这些行，请把最大行数改为%1或更大，再导入一次。").arg(last);
    return out;
}
