#include "ScoreSheetReader.h"
#include "ScoreFileLayout.h"

#include "core/Subjects.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

using namespace ScoreFile;

namespace {

// Sizes of the text fields that the import writes.
constexpr int kCodeSize = 100; // StCode, zkh, stfrom
constexpr int kNameSize = 50;
// tXNCN keeps the class as a 16-bit number.
constexpr qint64 kMaxCls = std::numeric_limits<qint16>::max();

QString columnLabel(int col)
{
    return columnName(col) + QStringLiteral("列");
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
        why = QStringLiteral("%1“%2”不是整数，无法确定是哪一个学生").arg(what, cell.text());
        return false;
    }
    // A negative number stands for the class (number) it is stored as.
    value = qAbs(value);
    if (value > max) {
        why = QStringLiteral("%1“%2”超出范围").arg(what, cell.text());
        return false;
    }
    return true;
}

class RowReader {
public:
    RowReader(const Sheet &sheet, const std::vector<ScoreColumn> &columns, ImportResult &report)
        : m_sheet(sheet), m_columns(columns), m_report(report)
    {
    }

    bool hasAnyValue(int row) const
    {
        for (int col = kCls; col <= kFrom; ++col)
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
        const Cell name = m_sheet.cell(row, kName);
        if (name.isUncalculated())
            return refuse(row, QStringLiteral("姓名（E列）的") + kNoResult);
        if (name.isEmpty() || name.text().trimmed().isEmpty())
            return refuse(row, QStringLiteral("没有姓名（E列）"));
        if (name.isError())
            return refuse(row, QStringLiteral("姓名（E列）是错误值%1").arg(name.text()));
        if (name.text().size() > kNameSize)
            return refuse(row, QStringLiteral("姓名“%1”超过%2个字符").arg(name.text(), QString::number(kNameSize)));
        out.name = name.text();

        qint64 cls = 0, num = 0;
        QString why;
        if (!keyNumber(m_sheet.cell(row, kCls), QStringLiteral("班级（A列）"), kMaxCls, cls, why)
            || !keyNumber(m_sheet.cell(row, kNum), QStringLiteral("编号（B列）"), std::numeric_limits<qint32>::max(),
                          num, why))
            return refuse(row, why);
        out.cls = qint32(cls);
        out.num = qint32(num);

        out.stCode = text(row, kStCode, QStringLiteral("学籍号"), kCodeSize);
        out.zkh = text(row, kZkh, QStringLiteral("准考号"), kCodeSize);
        out.stfrom = text(row, kFrom, QStringLiteral("类别来源"), kCodeSize);
        if (const auto sex = text(row, kSex, QStringLiteral("性别"), std::numeric_limits<int>::max()))
            out.sex = sexOf(*sex);
        if (const auto stream = text(row, kStream, QStringLiteral("文理科"), std::numeric_limits<int>::max()))
            out.like = likeOf(*stream);

        out.scores.reserve(m_columns.size());
        for (const ScoreColumn &c : m_columns)
            out.scores.push_back(score(row, c));
        return true;
    }

private:
    bool refuse(int row, const QString &cause)
    {
        m_report.refused.push_back({row, 0, cause});
        return false;
    }

    void skip(int row, int col, const QString &cause) { m_report.skipped.push_back({row, col, cause}); }

    // A blank cell writes nothing; a value the field cannot hold is left out.
    std::optional<QString> text(int row, int col, const QString &what, int size)
    {
        const Cell cell = m_sheet.cell(row, col);
        if (cell.isEmpty())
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
            skip(row, col, QStringLiteral("%1“%2”超过%3个字符，没有导入").arg(what, value, QString::number(size)));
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
        const QString value = cell.text();
        if (value.size() > c.size) {
            skip(row, c.col, QStringLiteral("%1成绩“%2”超过%3个字符，没有导入").arg(c.subject, value, QString::number(c.size)));
            return std::nullopt;
        }
        return value;
    }

    const Sheet &m_sheet;
    const std::vector<ScoreColumn> &m_columns;
    ImportResult &m_report;
};

} // namespace

std::vector<ScoreColumn> scoreColumnsOf(const Sheet &sheet, QStringList &notes, const RefusedSubjects &refused)
{
    std::vector<ScoreColumn> columns;
    QHash<QString, int> bySubject; // lower-case subject -> index in columns
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    const TableDef absr = gDB.tableDef(QStringLiteral("tABSR"));
    QSet<QString> registered; // lower-case names of tsubs
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs]")))
        registered.insert(r.value(0).toString().trimmed().toLower());
    for (int col = kFirstSubject; col <= kLastCaption; ++col) {
        const Cell captionCell = sheet.cell(1, col);
        if (captionCell.isUncalculated()) {
            notes << QStringLiteral("%1的列标题是没有计算结果的公式，这一列没有导入。").arg(columnLabel(col));
            continue;
        }
        const QString caption = captionCell.text();
        if (caption.isEmpty())
            continue;
        const QString where = columnLabel(col) + QStringLiteral("“") + caption + QStringLiteral("”");
        QString subject;
        try {
            subject = getSysSubOfExcelSub(caption).trimmed();
        } catch (const DbError &e) {
            // A mapping row whose system subject was emptied: the column is
            // listed below as having no system subject.
            logPassed(e, "subject mapping not read");
        }
        if (subject.isEmpty()) {
            notes << QStringLiteral("%1没有对应的系统科目，这一列没有导入。").arg(where);
            continue;
        }
        if (const auto it = refused.constFind(subject.toLower()); it != refused.constEnd()) {
            notes << QStringLiteral("%1对应的新科目“%2”不能增加（%3），这一列没有导入。").arg(where, subject, *it);
            continue;
        }
        // A subject of tsubs owns its column; any other name must be one
        // that could be a subject (not 总分, not a student field).
        const QString why = registered.contains(subject.toLower()) ? QString() : subjectNameProblem(subject);
        if (!why.isEmpty()) {
            notes << QStringLiteral("%1对应的“%2”不能作为科目（%3），这一列没有导入。").arg(where, subject, why);
            continue;
        }
        ScoreColumn c{col, caption, subject};
        c.size = std::numeric_limits<int>::max();
        for (auto [def, in] : {std::pair{&hsr, &c.inHsr}, std::pair{&absr, &c.inAbsr}}) {
            // Scores go into text columns only.
            const FieldDef *f = def->field(subject);
            *in = f && (f->type == FieldType::Text || f->type == FieldType::Memo);
            if (*in && f->type == FieldType::Text && f->size > 0)
                c.size = std::min(c.size, f->size);
        }
        if (!c.inHsr && !c.inAbsr) {
            notes << QStringLiteral("成绩表中没有科目“%1”，%2没有导入。").arg(subject, where);
            continue;
        }
        if (!c.inHsr)
            notes << QStringLiteral("成绩表tHSR中没有科目“%1”，%2只导入到AB卷成绩表。").arg(subject, where);
        if (!c.inAbsr)
            notes << QStringLiteral("AB卷成绩表tABSR中没有科目“%1”，%2只导入到成绩表。").arg(subject, where);
        const QString key = subject.toLower();
        if (const auto it = bySubject.constFind(key); it != bySubject.constEnd()) {
            ScoreColumn &earlier = columns[*it];
            notes << QStringLiteral("%1和%2都对应科目“%3”，只导入右边的%4。")
                         .arg(columnLabel(earlier.col), columnLabel(col), subject, columnLabel(col));
            earlier = c;
            continue;
        }
        bySubject.insert(key, int(columns.size()));
        columns.push_back(c);
    }
    return columns;
}

ScoreSheet readScoreSheet(const Sheet &sheet, int lastRow, const RefusedSubjects &refused)
{
    ScoreSheet out;
    out.columns = scoreColumnsOf(sheet, out.report.notes, refused);
    RowReader reader(sheet, out.columns, out.report);
    QHash<qint64, int> firstRowOf; // class and number -> sheet row
    // Rows past the sheet's last value are empty: no need to visit them.
    const int end = std::min(lastRow, sheet.rowCount());
    for (int row = kFirstDataRow; row <= end; ++row) {
        if (!reader.hasAnyValue(row))
            continue;
        ScoreSheetRow r;
        if (!reader.read(row, r))
            continue;
        const qint64 key = (qint64(r.cls) << 32) | quint32(r.num);
        if (const auto it = firstRowOf.constFind(key); it != firstRowOf.constEnd()) {
            out.report.refused.push_back(
                {row, 0, QStringLiteral("班级%1、编号%2与第%3行相同，同一个学生不能导入两次").arg(r.cls).arg(r.num).arg(*it)});
            continue;
        }
        firstRowOf.insert(key, row);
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
