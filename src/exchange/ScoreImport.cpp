#include "ScoreImport.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"
#include "ScoreSheetReader.h"
#include "core/SubjectColumns.h"

#include "core/ExamKey.h"
#include "core/Subjects.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookReader.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

qint64 keyOf(qint64 cls, qint64 num)
{
    return (cls << 32) | quint32(num);
}

// The name by which the engine's row key of a table is reached: a column
// named rowid (one made before such subject names were refused) hides that
// name, and matching rows by it would write into other students' rows.
QString rowKeyOf(const QString &table)
{
    const TableDef def = gDB.tableDef(table);
    for (const char *name : {"rowid", "_rowid_", "oid"})
        if (!def.field(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    throw ExchangeError(QStringLiteral("数据表%1中有名为rowid、_rowid_和oid的字段，成绩无法导入。").arg(table));
}

// A value of one field, kept by type so that it binds without conversion.
// A stored value is kept as the engine gave it: a real number as such, and
// the bytes of a blob (which only another tool writes) one per character.
struct Value {
    enum Kind : unsigned char { Null, Int, Real, Text, Blob } kind = Null;
    union {
        qint64 number = 0;
        double real;
    };
    QString text;

    static Value of(qint64 v) { return {Int, {v}, {}}; }
    static Value of(const QString &v) { return {Text, {0}, v}; }
    static Value read(const Statement &st, int column)
    {
        const QVariant v = st.value(column);
        switch (v.typeId()) {
        case QMetaType::UnknownType:
            return {};
        case QMetaType::LongLong:
            return of(v.toLongLong());
        case QMetaType::Double: {
            Value r{Real, {0}, {}};
            r.real = v.toDouble();
            return r;
        }
        case QMetaType::QByteArray:
            return {Blob, {0}, QString::fromLatin1(v.toByteArray())};
        default:
            return of(v.toString());
        }
    }

    bool isNull() const { return kind == Null; }

    // Writing one over the other changes nothing.
    bool sameAs(const Value &o) const
    {
        if (kind != o.kind)
            return false;
        switch (kind) {
        case Null:
            return true;
        case Int:
            return number == o.number;
        case Real:
            return real == o.real;
        default:
            return text == o.text;
        }
    }

    void bind(Statement &st, int index) const
    {
        switch (kind) {
        case Null:
            st.bindNull(index);
            break;
        case Int:
            st.bindInt(index, number);
            break;
        case Real:
            st.bindDouble(index, real);
            break;
        case Text:
            st.bindText(index, text);
            break;
        case Blob:
            st.bind(index, text.toLatin1());
            break;
        }
    }
};

// The fields the import writes, in the order it writes them; the subjects
// of the sheet follow from kFieldCount on. The roll has no XueQi or TestT.
enum Field { ID, Year, XueQi, TestT, Grade, Cls, Num, StName, StCode, Zkh, StSex, LiKe, Stfrom, kFieldCount };
const char *const kFieldNames[kFieldCount] = {"ID",     "Year",   "XueQi", "TestT", "Grade", "cls",   "num",
                                              "StName", "StCode", "zkh",   "StSex", "LiKe",  "stfrom"};
// The student fields besides name, class and number, in roll order.
constexpr int kStudentFieldCount = Stfrom - StCode + 1;

// Which fields a row writes, by position.
using Mask = quint64;
static_assert(kFieldCount + ScoreFile::kCaptionCount <= 64, "a subject past the mask");
constexpr Mask bit(int field)
{
    return Mask(1) << field;
}
constexpr Mask bits(int first, int last)
{
    return ((Mask(1) << (last - first + 1)) - 1) << first;
}

// Writes rows of one table, each with the fields it has values for. A
// statement is prepared for each set of fields when it first occurs (for
// most sheets one to update and one to insert) and rebound for every row.
// An update leaves a row that already holds every value as it is: the
// engine would otherwise rewrite the whole wide row to store the same.
class TableWriter {
public:
    TableWriter(const QString &table, const QString &rowKey, QStringList fields)
        : m_table(table), m_rowKey(rowKey), m_fields(std::move(fields))
    {
    }

    const QString &name() const { return m_table; }
    const QString &rowKey() const { return m_rowKey; }

    // The fields of mask from values, by position; the new row's key.
    qint64 insert(Mask mask, const std::vector<Value> &values)
    {
        Statement &st = statement(false, mask);
        bindFields(st, mask, values);
        run(st);
        return gDB.lastInsertRowid();
    }

    void update(qint64 rowid, Mask mask, const std::vector<Value> &values)
    {
        Statement &st = statement(true, mask);
        st.bindInt(bindFields(st, mask, values), rowid);
        run(st);
    }

private:
    Statement &statement(bool update, Mask mask)
    {
        std::unique_ptr<Statement> &slot = m_statements[update ? 1 : 0][mask];
        if (slot)
            return *slot;
        QString sql, marks, same;
        if (update)
            sql = QStringLiteral("UPDATE ") + quoteName(m_table) + QStringLiteral(" SET ");
        else
            sql = QStringLiteral("INSERT INTO ") + quoteName(m_table) + QLatin1Char('(');
        int count = 0;
        forEachField(mask, [&](int f, int at) {
            const QString name = quoteName(m_fields[f]), param = QStringLiteral("?%1").arg(at);
            if (at > 1) {
                sql += QLatin1Char(',');
                marks += QLatin1Char(',');
                same += QStringLiteral(" AND ");
            }
            sql += name;
            if (update)
                sql += QLatin1Char('=') + param;
            marks += param;
            // The same value of the same type: texts compared byte for
            // byte, since the fields' own collation ignores letter case.
            same += name + QStringLiteral(" IS ") + param + QStringLiteral(" COLLATE BINARY");
            count = at;
        });
        if (update)
            sql += QStringLiteral(" WHERE ") + m_rowKey + QStringLiteral("=?%1 AND NOT (").arg(count + 1) + same
                   + QLatin1Char(')');
        else
            sql += QStringLiteral(") VALUES(") + marks + QLatin1Char(')');
        slot = std::make_unique<Statement>(gDB, sql);
        return *slot;
    }

    // f(field, parameter number) for each field of mask, in order.
    template <typename F>
    static void forEachField(Mask mask, F f)
    {
        int at = 1;
        for (int i = 0; mask; ++i, mask >>= 1)
            if (mask & 1)
                f(i, at++);
    }

    // Binds from parameter 1 on; gives the next parameter's number.
    static int bindFields(Statement &st, Mask mask, const std::vector<Value> &values)
    {
        st.reset();
        int next = 1;
        forEachField(mask, [&](int f, int at) {
            values[size_t(f)].bind(st, at);
            next = at + 1;
        });
        return next;
    }

    static void run(Statement &st)
    {
        while (st.step()) {
        }
    }

    QString m_table, m_rowKey;
    QStringList m_fields;
    std::unordered_map<Mask, std::unique_ptr<Statement>> m_statements[2]; // insert, update
};

// The first row (by row key) of each class and number among the rows that
// a query gives (row key, class, number, then what take() keeps).
template <typename Entry, typename Take>
void loadFirstRows(QHash<qint64, Entry> &rows, const QString &sql, const QVariantList &params, Take take)
{
    Statement st(gDB, sql);
    st.bindAll(params);
    while (st.step()) {
        if (st.isNull(1) || st.isNull(2))
            continue;
        const qint64 key = keyOf(st.value(1).toLongLong(), st.value(2).toLongLong());
        const qint64 rowid = st.value(0).toLongLong();
        if (const auto it = rows.constFind(key); it != rows.cend() && it->rowid < rowid)
            continue;
        Entry e;
        e.rowid = rowid;
        take(st, e);
        rows.insert(key, std::move(e));
    }
}

// A roll row: the student's ID, and the student fields in roll order where
// a new score row may take them.
struct RollRow {
    qint64 rowid = 0;
    qint64 id = 0;
    std::vector<Value> student;
};

// A score row of the exam: what an update compares with.
struct ScoreRow {
    qint64 rowid = 0;
    Value id;
    bool keyAsStored = false;  // cls and num hold the whole numbers that found the row
    bool examAsStored = false; // the exam's fields hold these very texts and grade code
};

QStringList fieldNames(const ScoreSheet &sheet)
{
    QStringList names;
    for (const char *name : kFieldNames)
        names << QString::fromLatin1(name);
    for (const ScoreColumn &c : sheet.columns)
        names << c.subject;
    return names;
}

class ScoreWriter {
public:
    ScoreWriter(const Exam &exam, const ScoreSheet &sheet)
        : m_sheet(sheet), m_stu(QStringLiteral("tStu"), QString(), {QStringLiteral("StName")}),
          m_rollTable(QStringLiteral("tXNCN"), rowKeyOf(QStringLiteral("tXNCN")), fieldNames(sheet)),
          m_hsrTable(QStringLiteral("tHSR"), rowKeyOf(QStringLiteral("tHSR")), fieldNames(sheet)),
          m_absrTable(QStringLiteral("tABSR"), rowKeyOf(QStringLiteral("tABSR")), fieldNames(sheet)),
          m_values(kFieldCount + sheet.columns.size())
    {
        // The score rows. The look-up ignores letter case: whether the
        // exam's fields hold these very texts is asked as well.
        const QVariantList key{exam.year, exam.xueqi, exam.testt, int(exam.gcode)};
        for (auto [table, rows] : {std::pair{&m_hsrTable, &m_hsr}, std::pair{&m_absrTable, &m_absr}})
            loadFirstRows(*rows,
                          QStringLiteral("SELECT %1,[cls],[num],[ID],typeof([cls])='integer' AND typeof([num])='integer',"
                                         "[Year]=?1 COLLATE BINARY AND [XueQi]=?2 COLLATE BINARY "
                                         "AND [TestT]=?3 COLLATE BINARY AND typeof([Grade])='integer' "
                                         "FROM %2 WHERE [Year]=?1 AND [XueQi]=?2 AND [TestT]=?3 AND [Grade]=?4")
                              .arg(table->rowKey(), quoteName(table->name())),
                          key, [](const Statement &st, ScoreRow &row) {
                              row.id = Value::read(st, 3);
                              row.keyAsStored = st.value(4).toInt() == 1;
                              row.examAsStored = st.value(5).toInt() == 1;
                          });
        // The roll. The student fields go only into new score rows.
        loadFirstRows(m_roll,
                      QStringLiteral("SELECT %1,[Cls],[Num],[ID],[StCode],[zkh],[StSex],[LiKe],[stfrom] FROM [tXNCN] "
                                     "WHERE [Year]=? AND [Grade]=?")
                          .arg(m_rollTable.rowKey()),
                      {exam.year, int(exam.gcode)}, [this](const Statement &st, RollRow &row) {
                          row.id = st.value(3).toLongLong();
                          const qint64 key = keyOf(st.value(1).toLongLong(), st.value(2).toLongLong());
                          if (m_hsr.contains(key) && m_absr.contains(key))
                              return;
                          row.student.reserve(kStudentFieldCount);
                          for (int i = 0; i < kStudentFieldCount; ++i)
                              row.student.push_back(Value::read(st, 4 + i));
                      });
        for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
            if (sheet.columns[i].inHsr)
                m_hsrSubjects |= bit(kFieldCount + int(i));
            if (sheet.columns[i].inAbsr)
                m_absrSubjects |= bit(kFieldCount + int(i));
        }
        m_values[Year] = Value::of(exam.year);
        m_values[XueQi] = Value::of(exam.xueqi);
        m_values[TestT] = Value::of(exam.testt);
        m_values[Grade] = Value::of(qint64(exam.gcode));
    }

    // False when the row cannot be written (told in report).
    bool write(const ScoreSheetRow &r, ImportResult &report)
    {
        const qint64 key = keyOf(r.cls, r.num);
        qint64 id = 0;
        const auto rollAt = m_roll.find(key);
        RollRow *roll = rollAt == m_roll.end() ? nullptr : &*rollAt;
        if (roll) {
            id = roll->id;
            if (id <= 0) {
                report.refused.push_back(
                    {r.row, 0, QStringLiteral("花名册中%1班%2号的学生没有学生ID，无法导入").arg(r.cls).arg(r.num)});
                return false;
            }
        } else {
            id = m_stu.insert(bit(0), {Value::of(r.name)});
            ++report.studentsAdded;
        }

        // What the sheet gives of the student fields; a blank cell gives none.
        Value given[kStudentFieldCount];
        Mask givenMask = 0;
        const std::optional<QString> *texts[kStudentFieldCount] = {&r.stCode, &r.zkh, &r.sex, nullptr, &r.stfrom};
        for (int i = 0; i < kStudentFieldCount; ++i) {
            if (texts[i] ? bool(*texts[i]) : bool(r.like)) {
                given[i] = texts[i] ? Value::of(**texts[i]) : Value::of(qint64(*r.like ? 1 : 0));
                givenMask |= bit(StCode + i);
            }
        }

        m_values[ID] = Value::of(id);
        m_values[Cls] = Value::of(qint64(r.cls));
        m_values[Num] = Value::of(qint64(r.num));
        m_values[StName] = Value::of(r.name);
        setStudentFields(given);
        const Mask rollMask = bit(ID) | bit(Year) | bits(Grade, StName) | givenMask;
        // The student as the roll holds it after this row: what the sheet
        // leaves blank is what the roll had.
        Value student[kStudentFieldCount];
        Mask studentMask = givenMask;
        if (roll) {
            m_rollTable.update(roll->rowid, rollMask, m_values);
            // Not read when both score rows are there.
            for (size_t i = 0; i < roll->student.size(); ++i) {
                Value &stored = roll->student[i];
                if (givenMask & bit(StCode + int(i)))
                    stored = given[i];
                student[i] = stored;
                if (!stored.isNull())
                    studentMask |= bit(StCode + int(i));
            }
        } else {
            RollRow added{m_rollTable.insert(rollMask, m_values), id, {}};
            for (int i = 0; i < kStudentFieldCount; ++i) {
                added.student.push_back(given[i]);
                student[i] = given[i];
            }
            m_roll.insert(key, std::move(added));
        }

        Mask scores = 0;
        for (std::size_t i = 0; i < m_sheet.columns.size(); ++i) {
            if (const std::optional<QString> &score = r.scores[i]) {
                m_values[kFieldCount + i] = score->isNull() ? Value() : Value::of(*score);
                scores |= bit(kFieldCount + int(i));
            }
        }
        writeScoreRow(m_hsrTable, m_hsr, key, scores & m_hsrSubjects, given, givenMask, student, studentMask);
        writeScoreRow(m_absrTable, m_absr, key, scores & m_absrSubjects, given, givenMask, student, studentMask);
        return true;
    }

private:
    void setStudentFields(const Value (&v)[kStudentFieldCount])
    {
        for (int i = 0; i < kStudentFieldCount; ++i)
            m_values[size_t(StCode + i)] = v[i];
    }

    // An existing score row receives the fields the sheet gives; a new one
    // the student's fields as the roll holds them. Of the fields that find
    // the row, an existing row gets those that would change: rewriting the
    // others would rewrite its entry in the exam's index for nothing.
    void writeScoreRow(TableWriter &table, QHash<qint64, ScoreRow> &rows, qint64 key, Mask scores,
                       const Value (&given)[kStudentFieldCount], Mask givenMask,
                       const Value (&student)[kStudentFieldCount], Mask studentMask)
    {
        if (const auto found = rows.find(key); found != rows.end()) {
            setStudentFields(given);
            Mask mask = bit(StName) | givenMask | scores;
            if (!found->id.sameAs(m_values[ID]))
                mask |= bit(ID);
            if (!found->keyAsStored)
                mask |= bit(Cls) | bit(Num);
            if (!found->examAsStored)
                mask |= bits(Year, Grade);
            table.update(found->rowid, mask, m_values);
            *found = {found->rowid, m_values[ID], true, true};
        } else {
            setStudentFields(student);
            rows.insert(key, {table.insert(bits(ID, StName) | studentMask | scores, m_values), m_values[ID], true,
                              true});
        }
    }

    const ScoreSheet &m_sheet;
    TableWriter m_stu, m_rollTable, m_hsrTable, m_absrTable;
    QHash<qint64, RollRow> m_roll;
    QHash<qint64, ScoreRow> m_hsr, m_absr;
    Mask m_hsrSubjects = 0, m_absrSubjects = 0;
    std::vector<Value> m_values; // the fields of the row being written, by position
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

// The columns of tables, each read once and again after columns were added
// to it: reading a wide table's definition for every subject and table
// would cost more than the import's writes.
class KnownColumns {
public:
    bool has(const QString &table, const QString &column)
    {
        auto it = m_tables.find(table);
        if (it == m_tables.end()) {
            QSet<QString> names;
            for (const FieldDef &f : gDB.columns(table))
                names.insert(f.name.toCaseFolded());
            it = m_tables.insert(table, names);
        }
        return it->contains(column.toCaseFolded());
    }
    void changed(const QString &table) { m_tables.remove(table); }

private:
    QHash<QString, QSet<QString>> m_tables;
};

// A subject the import would register: neither in tsubs nor a score column.
bool isNewSubject(const QString &name, KnownColumns &columns)
{
    return gDB.rows(QStringLiteral("SELECT 1 FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {name}).empty() &&
           !columns.has(QStringLiteral("tHSR"), name);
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
    KnownColumns columns;
    // One subject after the other, so that each new name is checked against
    // the subjects that the captions before it have added.
    for (const QString &subject : mappedSubjects()) {
        const QString name = subject.trimmed();
        if (name.isEmpty() || refused.contains(name.toLower()))
            continue;
        if (isNewSubject(name, columns)) {
            if (const QString why = subjectNameProblem(name); !why.isEmpty()) {
                refused.insert(name.toLower(), why);
                continue;
            }
        }
        // A table that has the subject's column gets nothing from it.
        for (const auto &[table, level, paper] : {std::tuple{"tHSR", false, false}, {"tHSRex", true, false},
                                                  {"tABSR", false, true}, {"tte", false, false}}) {
            const QString t = QString::fromLatin1(table);
            if (columns.has(t, name))
                continue;
            problems << addSubFields({name}, t, level, paper);
            columns.changed(t);
        }
    }
    problems.removeDuplicates();
    ImportResult result = importRows(Exam{y, x, e, exam.grade, exam.gcode}, path, sheet, lastRow, progress, refused);
    t.commit();
    result.notes = problems + result.notes;
    return result;
}
