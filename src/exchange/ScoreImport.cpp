#include "ScoreImport.h"
#include "ExchangeError.h"
#include "ScoreSheetReader.h"
#include "SubjectColumns.h"

#include "core/ExamKey.h"
#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/workbook/WorkbookReader.h"

#include <QHash>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

using Fields = std::vector<std::pair<QString, QVariant>>;

qint64 keyOf(qint64 cls, qint64 num)
{
    return (cls << 32) | quint32(num);
}

// The name by which the engine's row key of a table is reached: a column
// named rowid (one made before such subject names were refused) hides that
// name, and matching rows by it would write into other students' rows.
QString rowKeyOf(const QString &table)
{
    for (const char *name : {"rowid", "_rowid_", "oid"})
        if (!gDB.hasColumn(table, QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    throw ExchangeError(QStringLiteral("数据表%1中有名为rowid、_rowid_和oid的字段，成绩无法导入。").arg(table));
}

// The first row of each class and number among the rows a query gives:
// rowid, class, number, then the columns kept.
struct RowIndex {
    struct Entry {
        qint64 rowid = 0;
        QVariantList values;
    };
    QHash<qint64, Entry> rows;

    void load(const QString &sql, const QVariantList &params)
    {
        Statement st(gDB, sql);
        st.bindAll(params);
        const int n = st.columnCount();
        while (st.step()) {
            const QVariant cls = st.value(1), num = st.value(2);
            if (cls.isNull() || num.isNull())
                continue;
            const qint64 key = keyOf(cls.toLongLong(), num.toLongLong());
            if (rows.contains(key))
                continue;
            Entry e{st.value(0).toLongLong(), {}};
            for (int i = 3; i < n; ++i)
                e.values << st.value(i);
            rows.insert(key, e);
        }
    }
    Entry *find(qint64 key)
    {
        const auto it = rows.find(key);
        return it == rows.end() ? nullptr : &*it;
    }
};

// Inserts and updates by field list, each statement prepared once.
class RowWriter {
public:
    void insert(const QString &table, const Fields &fields)
    {
        QString sql = QStringLiteral("INSERT INTO ") + quoteName(table) + QLatin1Char('(');
        QString marks;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) {
                sql += QLatin1Char(',');
                marks += QLatin1Char(',');
            }
            sql += quoteName(fields[i].first);
            marks += QLatin1Char('?');
        }
        sql += QStringLiteral(") VALUES(") + marks + QLatin1Char(')');
        run(sql, fields, std::nullopt);
    }

    void update(const QString &table, const QString &rowKey, qint64 rowid, const Fields &fields)
    {
        QString sql = QStringLiteral("UPDATE ") + quoteName(table) + QStringLiteral(" SET ");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i)
                sql += QLatin1Char(',');
            sql += quoteName(fields[i].first) + QStringLiteral("=?");
        }
        sql += QStringLiteral(" WHERE ") + rowKey + QStringLiteral("=?");
        run(sql, fields, rowid);
    }

private:
    void run(const QString &sql, const Fields &fields, std::optional<qint64> rowid)
    {
        auto &st = m_statements[sql];
        if (!st)
            st = std::make_unique<Statement>(gDB, sql);
        st->reset();
        int i = 1;
        for (const auto &f : fields)
            st->bind(i++, f.second);
        if (rowid)
            st->bind(i, *rowid);
        while (st->step()) {
        }
    }

    std::map<QString, std::unique_ptr<Statement>> m_statements;
};

// The student fields besides name, class and number, in roll order.
const char *const kStudentFields[] = {"StCode", "zkh", "StSex", "LiKe", "stfrom"};
constexpr int kStudentFieldCount = 5;

// What the sheet gives for them; a null QVariant where its cell was blank.
QVariantList sheetStudentFields(const ScoreSheetRow &r)
{
    auto text = [](const std::optional<QString> &v) { return v ? QVariant(*v) : QVariant(); };
    return {text(r.stCode), text(r.zkh), text(r.sex), r.like ? QVariant(*r.like ? 1 : 0) : QVariant(),
            text(r.stfrom)};
}

// Fields with values: the student fields that are not null.
void addStudentFields(Fields &f, const QVariantList &values)
{
    for (int i = 0; i < kStudentFieldCount; ++i)
        if (!values[i].isNull())
            f.emplace_back(QString::fromLatin1(kStudentFields[i]), values[i]);
}

class ScoreWriter {
public:
    ScoreWriter(const Exam &exam, const ScoreSheet &sheet)
        : m_exam(exam), m_sheet(sheet), m_rollKey(rowKeyOf(QStringLiteral("tXNCN"))),
          m_hsrKey(rowKeyOf(QStringLiteral("tHSR"))), m_absrKey(rowKeyOf(QStringLiteral("tABSR")))
    {
        m_roll.load(QStringLiteral("SELECT %1,[Cls],[Num],[ID],[StCode],[zkh],[StSex],[LiKe],[stfrom] FROM [tXNCN] "
                                   "WHERE [Year]=? AND [Grade]=? ORDER BY %1")
                        .arg(m_rollKey),
                    {exam.year, int(exam.gcode)});
        const QVariantList key{exam.year, exam.xueqi, exam.testt, int(exam.gcode)};
        m_hsr.load(QStringLiteral("SELECT %1,[cls],[num] FROM [tHSR] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                  "AND [Grade]=? ORDER BY %1")
                       .arg(m_hsrKey),
                   key);
        m_absr.load(QStringLiteral("SELECT %1,[cls],[num] FROM [tABSR] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                   "AND [Grade]=? ORDER BY %1")
                        .arg(m_absrKey),
                    key);
    }

    // False when the row cannot be written (told in report).
    bool write(const ScoreSheetRow &r, ImportResult &report)
    {
        const qint64 key = keyOf(r.cls, r.num);
        qint64 id = 0;
        RowIndex::Entry *roll = m_roll.find(key);
        if (roll) {
            id = roll->values.value(0).toLongLong();
            if (id <= 0) {
                report.refused.push_back(
                    {r.row, 0, QStringLiteral("花名册中%1班%2号的学生没有学生ID，无法导入").arg(r.cls).arg(r.num)});
                return false;
            }
        } else {
            m_writer.insert(QStringLiteral("tStu"), {{QStringLiteral("StName"), r.name}});
            id = gDB.lastInsertRowid();
            ++report.studentsAdded;
        }

        const QVariantList given = sheetStudentFields(r);
        Fields f{{QStringLiteral("ID"), id},      {QStringLiteral("Year"), m_exam.year},
                 {QStringLiteral("Grade"), int(m_exam.gcode)}, {QStringLiteral("cls"), r.cls},
                 {QStringLiteral("num"), r.num}, {QStringLiteral("StName"), r.name}};
        Fields rollFields = f;
        addStudentFields(rollFields, given);
        // The student as the roll holds it after this row: what the sheet
        // leaves blank is what the roll had.
        QVariantList student = given;
        if (roll) {
            m_writer.update(QStringLiteral("tXNCN"), m_rollKey, roll->rowid, rollFields);
            for (int i = 0; i < kStudentFieldCount; ++i) {
                if (student[i].isNull())
                    student[i] = roll->values.value(i + 1);
                roll->values[i + 1] = student[i];
            }
        } else {
            m_writer.insert(QStringLiteral("tXNCN"), rollFields);
            m_roll.rows.insert(key, {gDB.lastInsertRowid(), QVariantList{id} + given});
        }

        f.insert(f.begin() + 2, {QStringLiteral("XueQi"), m_exam.xueqi});
        f.insert(f.begin() + 3, {QStringLiteral("TestT"), m_exam.testt});
        writeScoreRow(QStringLiteral("tHSR"), m_hsrKey, m_hsr, key, f, given, student, r, &ScoreColumn::inHsr);
        writeScoreRow(QStringLiteral("tABSR"), m_absrKey, m_absr, key, f, given, student, r, &ScoreColumn::inAbsr);
        return true;
    }

private:
    // An existing score row receives the fields the sheet gives; a new one
    // the student's fields as the roll holds them.
    void writeScoreRow(const QString &table, const QString &rowKey, RowIndex &index, qint64 key, Fields f,
                       const QVariantList &given,
                       const QVariantList &student, const ScoreSheetRow &r, bool ScoreColumn::*has)
    {
        RowIndex::Entry *found = index.find(key);
        addStudentFields(f, found ? given : student);
        for (std::size_t i = 0; i < m_sheet.columns.size(); ++i) {
            const ScoreColumn &c = m_sheet.columns[i];
            if (c.*has && r.scores[i])
                f.emplace_back(c.subject, *r.scores[i]);
        }
        if (found) {
            m_writer.update(table, rowKey, found->rowid, f);
        } else {
            m_writer.insert(table, f);
            index.rows.insert(key, {gDB.lastInsertRowid(), {}});
        }
    }

    Exam m_exam;
    const ScoreSheet &m_sheet;
    QString m_rollKey, m_hsrKey, m_absrKey;
    RowIndex m_roll, m_hsr, m_absr;
    RowWriter m_writer;
};

// The import without a transaction of its own: each caller opens the one
// it runs in.
ImportResult importRows(Exam exam,
                        const QString &path, const QString &sheetName, int lastRow, const Progress &progress,
                        const RefusedSubjects &refused = {})
{
    if (const QString why = examChoiceProblem(exam.year, exam.xueqi, exam.testt); !why.isEmpty())
        throw ExchangeError(why);
    // The score tables keep the grade code in a byte.
    if (exam.gcode <= 0 || exam.gcode > 255)
        throw ExchangeError(QStringLiteral("数据库中没有年级“%1”，成绩没有导入。").arg(exam.grade));

    const WorkbookReader book = WorkbookReader::open(path);
    if (!book.hasSheet(sheetName))
        throw ExchangeError(QStringLiteral("Excel文件“%1”中没有工作表“%2”。").arg(path, sheetName));
    progress.setVisible(true);
    progress.setValue(0);
    const ScoreSheet sheet = readScoreSheet(book.sheet(sheetName), lastRow, refused);

    ImportResult result = sheet.report;
    // Every value has been checked against its field above and by the
    // reader. The engine's own checks of the wide score rows would make it
    // copy every page that a statement touches, which triples the time.
    UncheckedWrites unchecked(gDB);
    ScoreWriter writer(exam, sheet);
    const double rows = std::max<double>(1, sheet.rows.size());
    int done = 0;
    for (const ScoreSheetRow &r : sheet.rows) {
        if (writer.write(r, result))
            ++result.rowsImported;
        progress.setValue(float(++done * 100.0 / rows));
    }
    std::stable_sort(result.refused.begin(), result.refused.end(),
                     [](const ImportProblem &a, const ImportProblem &b) { return a.row < b.row; });
    progress.setValue(0);
    return result;
}

// A subject the import would register: neither in tsubs nor a score column.
bool isNewSubject(const QString &name)
{
    return gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {name}).empty() &&
           !gDB.hasColumn(QStringLiteral("tHSR"), name);
}

} // namespace

ImportResult importScoresFromExcel(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                   const Progress &progress)
{
    Transaction t(gDB);
    ImportResult result = importRows(exam, path, sheet, lastRow, progress);
    t.commit();
    return result;
}

QString examChoiceProblem(QString &year, QString &xueqi, QString &testt)
{
    struct Choice {
        QString &text;
        const char *box, *table, *field, *hint;
    };
    const Choice choices[] = {
        {year, "学年", "TXL", "XLName", "请从列表中选择学年"},
        {xueqi, "学期", "txueqi", "xueqi", "请从列表中选择学期"},
        {testt, "考试类型", "testt", "Tname", "请从列表中选择考试类型，或先在系统设置中添加这个考试类型"},
    };
    for (const Choice &c : choices) {
        const QString box = QString::fromUtf8(c.box);
        if (c.text.trimmed().isEmpty())
            return QStringLiteral("请指定%1。").arg(box);
        // The main window lists only these entries: an exam under any
        // other name could never be shown again.
        const auto rows = gDB.rows(QStringLiteral("SELECT [%1] FROM [%2] WHERE [%1]=? ORDER BY rowid LIMIT 1")
                                       .arg(QString::fromLatin1(c.field), QString::fromLatin1(c.table)),
                                   {c.text});
        if (rows.empty())
            return QStringLiteral("%1“%2”不在%1列表中，成绩没有导入。%3。").arg(box, c.text, QString::fromUtf8(c.hint));
        c.text = rows.front().value(0).toString();
    }
    return QString();
}

QStringList mappedSubjects()
{
    QStringList subjects;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [SysSubs] FROM [tSubsRelation] ORDER BY rowid")))
        subjects << r.value(0).toString();
    return subjects;
}

ImportResult importScoreWorkbook(const Exam &exam, const QString &path, const QString &sheet, int lastRow,
                                 const Progress &progress)
{
    // Nothing, not even a subject's columns, for an exam no window can show.
    QString y = exam.year, x = exam.xueqi, e = exam.testt;
    if (const QString why = examChoiceProblem(y, x, e); !why.isEmpty())
        throw ExchangeError(why);
    // The columns belong to the import: a failed import takes them back.
    Transaction t(gDB);
    QStringList problems;
    RefusedSubjects refused;
    // One subject after the other, so that each new name is checked against
    // the subjects that the captions before it have added.
    for (const QString &subject : mappedSubjects()) {
        const QString name = subject.trimmed();
        if (name.isEmpty() || refused.contains(name.toLower()))
            continue;
        if (isNewSubject(name)) {
            if (const QString why = subjectNameProblem(name); !why.isEmpty()) {
                refused.insert(name.toLower(), why);
                continue;
            }
        }
        problems << addSubFields({name}, QStringLiteral("tHSR"), false, false);
        problems << addSubFields({name}, QStringLiteral("tHSRex"), true, false);
        problems << addSubFields({name}, QStringLiteral("tABSR"), false, true);
        problems << addSubFields({name}, QStringLiteral("tte"), false, false);
    }
    problems.removeDuplicates();
    ImportResult result = importRows(Exam{y, x, e, exam.grade, exam.gcode}, path, sheet, lastRow, progress, refused);
    t.commit();
    result.notes = problems + result.notes;
    return result;
}
