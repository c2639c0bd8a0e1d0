#include "ImportRows.h"

#include "shell/WriteRights.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"
#include "ScoreSheetCheck.h"
#include "ScoreSheetReader.h"
#include "PaperSumCheck.h"
#include "TwoPaperTotals.h"
#include "core/SubjectColumns.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/ScoreText.h"
#include "core/TypedScore.h"
#include "core/StudentFields.h"
#include "core/Subjects.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookReader.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace {

// A student's place: grade code, class and number (by room: room and seat).
qint64 keyOf(qint64 grade, qint64 cls, qint64 num)
{
    return (grade << 48) | ((cls & 0xFFFF) << 32) | quint32(num);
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

// The texts read from the tables. A score column holds a few hundred texts
// over thousands of rows: each short one is made once.
class TextPool {
public:
    QString of(QByteArrayView utf8)
    {
        if (utf8.size() >= qsizetype(sizeof(quint64)))
            return QString::fromUtf8(utf8);
        // The length, then the bytes.
        quint64 key = quint64(utf8.size());
        if (!utf8.isEmpty())
            std::memcpy(reinterpret_cast<char *>(&key) + 1, utf8.data(), size_t(utf8.size()));
        auto it = m_texts.constFind(key);
        if (it == m_texts.cend())
            it = m_texts.insert(key, QString::fromUtf8(utf8));
        return *it;
    }

private:
    QHash<quint64, QString> m_texts;
};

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
    static Value read(const Statement &st, int column, TextPool &texts)
    {
        switch (st.type(column)) {
        case Statement::Type::Null: return {};
        case Statement::Type::Integer: return of(st.integer(column));
        case Statement::Type::Real: {
            Value r{Real, {0}, {}};
            r.real = st.number(column);
            return r;
        }
        case Statement::Type::Blob: return {Blob, {0}, QString::fromLatin1(st.value(column).toByteArray())};
        default: return of(texts.of(st.utf8(column)));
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
// of the sheet follow from kFieldCount on. The student fields that score
// rows carry from the roll (kStudentFields) stand from kStudent on, in
// that order. The roll has no XueQi or TestT; jisu and xpAddress go into
// the roll only.
enum : int { ID, Year, XueQi, TestT, Grade, kStudent };
constexpr int studentField(std::string_view name)
{
    return kStudent + studentFieldIndex(name);
}
constexpr int StName = studentField("StName"), Cls = studentField("cls"), Num = studentField("num"),
              StCode = studentField("StCode"), Zkh = studentField("zkh"), StSex = studentField("StSex"),
              LiKe = studentField("LiKe"), Benxiao = studentField("benxiao"), Stfrom = studentField("stfrom");
constexpr int Jisu = kStudent + int(kStudentFields.size()), XpAddress = Jisu + 1, kFieldCount = XpAddress + 1;
// Name, class and number find the student's rows; the fields after them
// are carried: a new score row takes them as the roll holds them.
static_assert(StName == kStudent && Cls == StName + 1 && Num == Cls + 1);
constexpr int kCarried = Num + 1, kCarriedCount = Jisu - kCarried;
using Carried = std::array<Value, kCarriedCount>;

QString fieldName(int field)
{
    static const char *const fixed[] = {"ID", "Year", "XueQi", "TestT", "Grade"};
    if (field < kStudent)
        return QString::fromLatin1(fixed[field]);
    if (field < Jisu)
        return QString::fromLatin1(kStudentFields[size_t(field - kStudent)]);
    return field == Jisu ? QStringLiteral("jisu") : QStringLiteral("xpAddress");
}

// Which fields a row writes, by position.
using Mask = std::bitset<kFieldCount + kMaxScoreColumns>;
Mask bit(int field)
{
    return Mask().set(size_t(field));
}
Mask bits(int first, int last)
{
    Mask m;
    for (int f = first; f <= last; ++f)
        m.set(size_t(f));
    return m;
}

// A hash of the short texts of cells, looked up once a cell: cheaper than
// the keyed hash of QHash, which guards tables that outlive a file.
struct ShortTextHash {
    size_t operator()(const QString &text) const noexcept
    {
        quint64 h = 14695981039346656037ull; // FNV-1a
        for (const QChar c : text)
            h = (h ^ c.unicode()) * 1099511628211ull;
        return size_t(h);
    }
};

// The full marks of one grade's subjects. A sheet repeats a few hundred
// score texts over thousands of cells: the value of each text's stored
// form, which is what the full mark is checked against, is worked out once.
class FullMarkCheck {
public:
    FullMarkCheck(const QString &year, const QString &grade) : m_marks(year, grade) {}

    // A score of a subject's column above the subject's full mark: listed,
    // and the stored score left as it was. False for any other score.
    bool keeps(const ScoreColumn &column, const QString &score, int row, ImportResult &report)
    {
        if (score.isNull() || !column.inHsr)
            return false;
        auto value = m_values.find(score);
        if (value == m_values.end()) {
            const QString stored = scoreCellValue(score);
            value = m_values.emplace(score, stored.isEmpty() ? std::nullopt : std::optional(scoreValue(stored))).first;
        }
        if (!value->second || !SubjectFullMarks::above(*value->second, fullMark(column)))
            return false;
        report.skipped.push_back(
            {row, column.col, QStringLiteral("%1成绩“%2”大于%1的满分，原来的成绩保持不变").arg(column.subject, score)});
        return true;
    }

private:
    // Read when the column's first score is checked.
    float fullMark(const ScoreColumn &column)
    {
        if (m_fullMarks.size() <= size_t(column.col))
            m_fullMarks.resize(size_t(column.col) + 1);
        std::optional<float> &mark = m_fullMarks[size_t(column.col)];
        if (!mark)
            mark = m_marks.fullMark(column.subject);
        return *mark;
    }

    SubjectFullMarks m_marks;
    std::vector<std::optional<float>> m_fullMarks; // by sheet column
    // Score text -> the value of its stored form; none for an empty one.
    std::unordered_map<QString, std::optional<double>, ShortTextHash> m_values;
};

// One score cell of an imported row into the counts: written (a blank as a
// null text) or left out (none), against the score stored before.
void countScoreCell(ScoreCellCounts &counts, const Value &stored, const std::optional<QString> &written)
{
    if (!written)
        ++counts.kept;
    else if (written->isNull())
        counts.cleared += stored.isNull() ? 0 : 1;
    else if (stored.kind == Value::Text && stored.text == *written)
        ++counts.same;
    else
        ++counts.changed;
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
    static void forEachField(const Mask &mask, F f)
    {
        int at = 1;
        for (size_t i = mask._Find_first(); i < mask.size(); i = mask._Find_next(i))
            f(int(i), at++);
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

// The first row (by row key) of each class and number among the rows of
// one grade that a query gives (row key, class, number, then what take()
// keeps).
template <typename Entry, typename Take>
void loadFirstRows(QHash<qint64, Entry> &rows, qint64 grade, const QString &sql, const QVariantList &params, Take take)
{
    Statement st(gDB, sql);
    st.bindAll(params);
    while (st.step()) {
        if (st.isNull(1) || st.isNull(2))
            continue;
        const qint64 key = keyOf(grade, st.integer(1), st.integer(2));
        const qint64 rowid = st.integer(0);
        if (const auto it = rows.constFind(key); it != rows.cend() && it->rowid < rowid)
            continue;
        Entry e;
        e.rowid = rowid;
        take(st, e);
        rows.emplace(key, std::move(e)); // insert() would copy every value
    }
}

// A roll row: the student's ID, and the carried fields where a new score
// row may take them.
struct RollRow {
    qint64 rowid = 0;
    qint64 id = 0;
    std::optional<Carried> student;
    // The fields the layout writes as stored (the others null), by
    // position, when read: a row that holds what the sheet gives is not
    // written again.
    std::optional<std::array<Value, kFieldCount>> stored;

    bool holds(const Mask &mask, const std::vector<Value> &values) const
    {
        if (!stored)
            return false;
        for (int f = 0; f < kFieldCount; ++f)
            if (mask.test(size_t(f)) && !(*stored)[size_t(f)].sameAs(values[size_t(f)]))
                return false;
        return true;
    }
    void wrote(const Mask &mask, const std::vector<Value> &values)
    {
        if (stored)
            for (int f = 0; f < kFieldCount; ++f)
                if (mask.test(size_t(f)))
                    (*stored)[size_t(f)] = values[size_t(f)];
    }
};

// A score row of the exam: what an update compares with.
struct ScoreRow {
    qint64 rowid = 0;
    Value id;
    bool keyAsStored = false;  // cls and num hold the whole numbers that found the row
    bool examAsStored = false; // the exam's fields hold these very texts and grade code
    std::vector<Value> scores; // per sheet column, as stored before the import
    // The name, then the carried fields, as stored, until the import
    // writes the row: a row that holds every value an
    // update gives is not written again.
    std::optional<std::array<Value, 1 + kCarriedCount>> student;

    // Whether the fields of mask hold values already; read, the scores of
    // the sheet columns in known.
    bool holds(const Mask &mask, const std::vector<Value> &values, const Mask &known) const
    {
        if (!student)
            return false;
        for (size_t f = mask._Find_first(); f < mask.size(); f = mask._Find_next(f)) {
            const Value &value = values[f];
            if (f >= size_t(kFieldCount)) {
                if (!known.test(f) || !scores[f - size_t(kFieldCount)].sameAs(value))
                    return false;
            } else if (f == size_t(StName)) {
                if (!(*student)[0].sameAs(value))
                    return false;
            } else if (f < size_t(kCarried) || f >= size_t(Jisu)
                       || !(*student)[1 + f - size_t(kCarried)].sameAs(value)) {
                // The fields that find the row are in an update only when they differ.
                return false;
            }
        }
        return true;
    }
};

QStringList fieldNames(const ScoreSheet &sheet)
{
    QStringList names;
    for (int f = 0; f < kFieldCount; ++f)
        names << fieldName(f);
    for (const ScoreColumn &c : sheet.columns)
        names << c.subject;
    return names;
}

// The sheet's score columns as a select list of a table: a column the table
// lacks reads as null.
QString storedScoreList(const ScoreSheet &sheet, bool ScoreColumn::*in)
{
    QString list;
    for (const ScoreColumn &c : sheet.columns)
        list += QLatin1Char(',') + (c.*in ? quoteName(c.subject) : QStringLiteral("NULL"));
    return list;
}

// The carried fields of a table, none where it has no such field.
using CarriedFields = std::array<std::optional<FieldDef>, kCarriedCount>;
CarriedFields carriedFieldsOf(const TableDef &def)
{
    CarriedFields out;
    for (int i = 0; i < kCarriedCount; ++i)
        if (const FieldDef *f = def.field(fieldName(kCarried + i)))
            out[size_t(i)] = *f;
    return out;
}

QVariant variantOf(const Value &v)
{
    switch (v.kind) {
    case Value::Int: return v.number;
    case Value::Real: return v.real;
    case Value::Text:
    case Value::Blob: return v.text;
    default: return QVariant();
    }
}

// Whether field takes v (fieldAccepts), asked for each carried field of
// each new row: a null, and a text within a text field's size, are taken
// without a QVariant.
bool accepts(const FieldDef &field, const Value &v)
{
    if (v.isNull())
        return true;
    if (v.kind == Value::Text && field.type == FieldType::Text && !v.text.isEmpty() && v.text.size() <= field.size)
        return true;
    return fieldAccepts(field, variantOf(v));
}

class ScoreWriter {
public:
    ScoreWriter(const ImportLayout &layout, const Exam &exam, const ScoreSheet &sheet)
        : m_layout(layout), m_sheet(sheet), m_stu(QStringLiteral("tStu"), QString(), {QStringLiteral("StName")}),
          m_rollTable(QStringLiteral("tXNCN"), rowKeyOf(QStringLiteral("tXNCN")), fieldNames(sheet)),
          m_hsrTable(QStringLiteral("tHSR"), layout.writesHsr ? rowKeyOf(QStringLiteral("tHSR")) : QString(),
                     fieldNames(sheet)),
          m_absrTable(QStringLiteral("tABSR"), layout.writesAbsr ? rowKeyOf(QStringLiteral("tABSR")) : QString(),
                      fieldNames(sheet)),
          m_values(kFieldCount + sheet.columns.size())
    {
        const TableDef roll = gDB.tableDef(QStringLiteral("tXNCN"));
        for (int i = 0; i < kCarriedCount; ++i)
            if (roll.field(fieldName(kCarried + i)))
                m_rollCarried.set(size_t(kCarried + i));
        for (const int field : {Jisu, XpAddress})
            if (roll.field(fieldName(field)))
                m_rollHas.set(size_t(field));
        // The fields the layout can write into the roll; the others are
        // not read.
        m_rollWritten = bit(ID) | bit(Year) | bits(Grade, Num) | bit(Zkh) | bit(StSex);
        for (const auto &[field, col] : {std::pair{StCode, layout.stCodeCol},
                                         {Stfrom, layout.fromCol},
                                         {LiKe, layout.streamCol},
                                         {Benxiao, layout.ownSchoolCol},
                                         {Jisu, layout.boardingCol},
                                         {XpAddress, layout.photoCol}})
            if (col > 0)
                m_rollWritten.set(size_t(field));
        if (layout.writesHsr)
            m_hsrCarried = carriedFieldsOf(gDB.tableDef(QStringLiteral("tHSR")));
        if (layout.writesAbsr)
            m_absrCarried = carriedFieldsOf(gDB.tableDef(QStringLiteral("tABSR")));
        // The grades of the rows: the exam's, or each row's own.
        QSet<qint64> grades;
        if (layout.gradePerRow()) {
            for (const ScoreSheetRow &r : sheet.rows)
                grades.insert(r.grade);
        } else {
            grades.insert(exam.gcode);
        }
        for (const qint64 grade : grades)
            load(exam, grade);
        for (std::size_t i = 0; i < sheet.columns.size(); ++i) {
            if (sheet.columns[i].inHsr && layout.writesHsr)
                m_hsrSubjects |= bit(kFieldCount + int(i));
            if (sheet.columns[i].inAbsr && layout.writesAbsr)
                m_absrSubjects |= bit(kFieldCount + int(i));
        }
        m_year = exam.year;
        m_values[Year] = Value::of(exam.year);
        m_values[XueQi] = Value::of(exam.xueqi);
        m_values[TestT] = Value::of(exam.testt);
        m_examGrade = exam.gcode;
        if (layout.captions == CaptionMeaning::Paper)
            m_paperSums.emplace(exam, sheet);
    }

    const ScoreCellCounts &counts() const { return m_counts; }

    // False when the row cannot be written (told in report).
    bool write(const ScoreSheetRow &r, ImportResult &report)
    {
        const qint64 grade = m_layout.gradePerRow() ? r.grade : m_examGrade;
        const qint64 key = keyOf(grade, r.cls, r.num);
        m_values[Grade] = Value::of(grade);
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

        // What the sheet gives of the carried fields; a blank cell gives none.
        Carried given;
        Mask givenMask = 0;
        const auto give = [&](int field, Value v) {
            given[size_t(field - kCarried)] = std::move(v);
            givenMask |= bit(field);
        };
        for (auto [field, text] : {std::pair{StCode, &r.stCode}, std::pair{Zkh, &r.zkh}, std::pair{StSex, &r.sex},
                                   std::pair{Stfrom, &r.stfrom}})
            if (*text)
                give(field, Value::of(**text));
        for (auto [field, flag] : {std::pair{LiKe, &r.like}, std::pair{Benxiao, &r.ownSchool}})
            if (*flag)
                give(field, Value::of(qint64(**flag ? 1 : 0)));

        m_values[ID] = Value::of(id);
        m_values[Cls] = Value::of(qint64(r.cls));
        m_values[Num] = Value::of(qint64(r.num));
        m_values[StName] = Value::of(r.name);
        setCarried(given);
        Mask rollMask = bit(ID) | bit(Year) | bits(Grade, Num) | givenMask;
        if (r.boarding) {
            m_values[Jisu] = Value::of(qint64(*r.boarding ? 1 : 0));
            rollMask |= bit(Jisu);
        }
        if (r.photo) {
            m_values[XpAddress] = Value::of(*r.photo);
            rollMask |= bit(XpAddress);
        }
        // The student as the roll holds it after this row, for a new score
        // row: what the sheet leaves blank is what the roll had.
        if (roll) {
            if (!roll->holds(rollMask, m_values)) {
                m_rollTable.update(roll->rowid, rollMask, m_values);
                roll->wrote(rollMask, m_values);
            }
            if (roll->student)
                for (int i = 0; i < kCarriedCount; ++i)
                    if (givenMask.test(size_t(kCarried + i)))
                        (*roll->student)[size_t(i)] = given[size_t(i)];
        } else {
            RollRow added{m_rollTable.insert(rollMask, m_values), id, {}, {}};
            // A new roll row holds the table's defaults besides what the
            // sheet gives: its score rows take them from there.
            if (lacksScoreRow(key))
                added.student = readRoll(added.rowid);
            roll = &*m_roll.emplace(key, std::move(added));
        }

        Mask scores = 0;
        // Papers are checked as the sums they make.
        const std::vector<bool> held = m_paperSums ? m_paperSums->held(r, report) : std::vector<bool>();
        for (std::size_t i = 0; i < m_sheet.columns.size(); ++i) {
            std::optional<QString> score = r.scores[i];
            if (score
                && (m_paperSums ? bool(held[i]) : fullMarks(grade).keeps(m_sheet.columns[i], *score, r.row, report)))
                score.reset();
            countScoreCell(m_counts, storedScore(key, i), score);
            if (!score)
                continue;
            m_values[kFieldCount + i] = score->isNull() ? Value() : Value::of(*score);
            scores |= bit(kFieldCount + int(i));
        }
        // A layout without a registration code gives none; a new score row
        // still takes the roll's.
        const std::optional<Carried> &student = roll->student;
        if (m_layout.writesHsr)
            writeScoreRow(m_hsrTable, m_hsr, m_hsrCarried, m_hsrRead, key, scores & m_hsrSubjects, given, givenMask,
                          student, nullptr);
        if (m_layout.writesAbsr)
            writeScoreRow(m_absrTable, m_absr, m_absrCarried, m_absrRead, key, scores & m_absrSubjects, given,
                          givenMask, student, m_layout.writesHsr ? &m_hsr : nullptr);
        return true;
    }

private:
    // The exam's score rows and the roll of one grade.
    void load(const Exam &exam, qint64 grade)
    {
        // The score rows. The look-up ignores letter case: whether the
        // exam's fields hold these very texts is asked as well.
        const QVariantList key{exam.year, exam.xueqi, exam.testt, grade};
        const std::size_t columns = m_sheet.columns.size();
        for (auto [table, rows, written, in] :
             {std::tuple{&m_hsrTable, &m_hsr, m_layout.writesHsr, &ScoreColumn::inHsr},
              std::tuple{&m_absrTable, &m_absr, m_layout.writesAbsr, &ScoreColumn::inAbsr}}) {
            if (!written)
                continue;
            // A score that tHSR holds is compared with tHSR's: the other
            // table's is not read.
            std::vector<bool> read(columns);
            for (std::size_t i = 0; i < columns; ++i)
                read[i] =
                    m_sheet.columns[i].*in && (rows == &m_hsr || !m_layout.writesHsr || !m_sheet.columns[i].inHsr);
            QString list;
            // Whether a row can be seen to hold the sheet's values: only
            // with every score it receives read.
            bool comparable = true;
            for (std::size_t i = 0; i < columns; ++i) {
                list += QLatin1Char(',') + (read[i] ? quoteName(m_sheet.columns[i].subject) : QStringLiteral("NULL"));
                if (read[i])
                    (rows == &m_hsr ? m_hsrRead : m_absrRead).set(size_t(kFieldCount) + i);
                else if (m_sheet.columns[i].*in)
                    comparable = false;
            }
            if (comparable) {
                list += QStringLiteral(",[StName]");
                for (const std::optional<FieldDef> &f : rows == &m_hsr ? m_hsrCarried : m_absrCarried)
                    list += QLatin1Char(',') + (f ? quoteName(f->name) : QStringLiteral("NULL"));
            }
            loadFirstRows(
                *rows, grade,
                QStringLiteral("SELECT %1,[cls],[num],[ID],typeof([cls])='integer' AND typeof([num])='integer',"
                               "[Year]=?1 COLLATE BINARY AND [XueQi]=?2 COLLATE BINARY "
                               "AND [TestT]=?3 COLLATE BINARY AND typeof([Grade])='integer'%3 "
                               "FROM %2 WHERE [Year]=?1 AND [XueQi]=?2 AND [TestT]=?3 AND [Grade]=?4")
                    .arg(table->rowKey(), quoteName(table->name()), list),
                key, [this, columns, comparable, &read](const Statement &st, ScoreRow &row) {
                    row.id = Value::read(st, 3, m_texts);
                    row.keyAsStored = st.integer(4) == 1;
                    row.examAsStored = st.integer(5) == 1;
                    row.scores.reserve(columns);
                    for (std::size_t i = 0; i < columns; ++i)
                        row.scores.push_back(read[i] ? Value::read(st, 6 + int(i), m_texts) : Value());
                    if (!comparable)
                        return;
                    auto &student = row.student.emplace();
                    for (std::size_t i = 0; i < student.size(); ++i)
                        student[i] = Value::read(st, 6 + int(columns + i), m_texts);
                });
        }
        // The roll. The carried fields go only into new score rows.
        const auto orNull = [this](int field) {
            return m_rollHas.test(size_t(field)) ? quoteName(fieldName(field)) : QStringLiteral("NULL");
        };
        loadFirstRows(m_roll, grade,
                      QStringLiteral("SELECT %1,[Cls],[Num],[ID]%2,[Year],[Grade],[StName],%3,%4 FROM [tXNCN] "
                                     "WHERE [Year]=? AND [Grade]=?")
                          .arg(m_rollTable.rowKey(), carriedList(), orNull(Jisu), orNull(XpAddress)),
                      {exam.year, grade}, [this, grade](const Statement &st, RollRow &row) {
                          row.id = st.integer(3);
                          const qint64 key = keyOf(grade, st.integer(1), st.integer(2));
                          std::optional<Carried> carried;
                          if (lacksScoreRow(key))
                              carried = carriedOf(st, 4);
                          auto &stored = row.stored.emplace();
                          const int at = 4 + kCarriedCount;
                          const std::pair<int, int> columns[] = {{Cls, 1},       {Num, 2},           {ID, 3},
                                                                 {Year, at},     {Grade, at + 1},    {StName, at + 2},
                                                                 {Jisu, at + 3}, {XpAddress, at + 4}};
                          for (const auto &[field, column] : columns)
                              if (m_rollWritten.test(size_t(field)))
                                  stored[size_t(field)] = Value::read(st, column, m_texts);
                          for (int i = 0; i < kCarriedCount; ++i)
                              if (m_rollWritten.test(size_t(kCarried + i)))
                                  stored[size_t(kCarried + i)] =
                                      carried ? (*carried)[size_t(i)] : Value::read(st, 4 + i, m_texts);
                          row.student = std::move(carried);
                      });
    }

    bool lacksScoreRow(qint64 key) const
    {
        return (m_layout.writesHsr && !m_hsr.contains(key)) || (m_layout.writesAbsr && !m_absr.contains(key));
    }

    // The carried fields the roll has, as a select list after a comma; a
    // field it lacks reads as null.
    QString carriedList() const
    {
        QString list;
        for (int i = 0; i < kCarriedCount; ++i)
            list += QLatin1Char(',')
                    + (m_rollCarried.test(size_t(kCarried + i)) ? quoteName(fieldName(kCarried + i))
                                                                : QStringLiteral("NULL"));
        return list;
    }

    Carried carriedOf(const Statement &st, int first)
    {
        Carried c;
        for (int i = 0; i < kCarriedCount; ++i)
            c[size_t(i)] = Value::read(st, first + i, m_texts);
        return c;
    }

    // The carried fields of a roll row as stored.
    Carried readRoll(qint64 rowid)
    {
        if (!m_readRoll)
            m_readRoll = std::make_unique<Statement>(
                gDB,
                QStringLiteral("SELECT %1 FROM [tXNCN] WHERE %2=?").arg(carriedList().mid(1), m_rollTable.rowKey()));
        Statement &st = *m_readRoll;
        st.reset();
        st.bindInt(1, rowid);
        Carried c;
        if (st.step())
            c = carriedOf(st, 0);
        st.reset();
        return c;
    }

    // The score of a sheet column stored before the import: of tHSR where
    // it has the column, else of tABSR; none for a row the import adds.
    Value storedScore(qint64 key, std::size_t column) const
    {
        const bool hsr = m_layout.writesHsr && m_sheet.columns[column].inHsr;
        const QHash<qint64, ScoreRow> &rows = hsr ? m_hsr : m_absr;
        const auto it = rows.constFind(key);
        return it == rows.cend() || it->scores.size() <= column ? Value() : it->scores[column];
    }

    void setCarried(const Carried &v)
    {
        for (int i = 0; i < kCarriedCount; ++i)
            m_values[size_t(kCarried + i)] = v[size_t(i)];
    }

    // An existing score row receives the fields the sheet gives; a new one
    // the carried fields as the roll holds them, not the table's defaults,
    // and (with scoresOf, the student's tHSR rows) the scores the import
    // left out as that row holds them, so that both tables keep one score.
    // Of the fields that find the row, an existing row gets those that
    // would change: rewriting the others would rewrite its entry in the
    // exam's index for nothing.
    void writeScoreRow(TableWriter &table, QHash<qint64, ScoreRow> &rows, const CarriedFields &fields, const Mask &read,
                       qint64 key, Mask scores, const Carried &given, Mask givenMask,
                       const std::optional<Carried> &student, const QHash<qint64, ScoreRow> *scoresOf)
    {
        if (const auto found = rows.find(key); found != rows.end()) {
            setCarried(given);
            Mask mask = bit(StName) | givenMask | scores;
            if (!found->id.sameAs(m_values[ID]))
                mask |= bit(ID);
            if (!found->keyAsStored)
                mask |= bit(Cls) | bit(Num);
            if (!found->examAsStored)
                mask |= bits(Year, Grade);
            if (!found->holds(mask, m_values, read)) {
                table.update(found->rowid, mask, m_values);
                found->student.reset();
            }
            found->id = m_values[ID];
            found->keyAsStored = found->examAsStored = true;
            return;
        }
        Mask mask = bits(ID, Num) | scores;
        if (student) {
            setCarried(*student);
            for (int i = 0; i < kCarriedCount; ++i) {
                const std::optional<FieldDef> &f = fields[size_t(i)];
                if (m_rollCarried.test(size_t(kCarried + i)) && f && accepts(*f, (*student)[size_t(i)]))
                    mask |= bit(kCarried + i);
            }
        }
        if (scoresOf) {
            if (const auto other = scoresOf->constFind(key); other != scoresOf->cend()) {
                for (std::size_t i = 0; i < m_sheet.columns.size() && i < other->scores.size(); ++i) {
                    const int field = kFieldCount + int(i);
                    if (scores.test(size_t(field)) || !m_sheet.columns[i].inAbsr || other->scores[i].isNull())
                        continue;
                    m_values[size_t(field)] = other->scores[i];
                    mask |= bit(field);
                }
            }
        }
        rows.insert(key, {table.insert(mask, m_values), m_values[ID], true, true, {}, {}});
    }

    // The full marks of a grade's subjects, read once a grade.
    FullMarkCheck &fullMarks(qint64 grade)
    {
        auto it = m_fullMarks.find(grade);
        if (it == m_fullMarks.end())
            it = m_fullMarks.emplace(grade, FullMarkCheck(m_year, getGradeName(int(grade)))).first;
        return it->second;
    }

    const ImportLayout &m_layout;
    const ScoreSheet &m_sheet;
    qint64 m_examGrade = 0;
    QString m_year;
    std::map<qint64, FullMarkCheck> m_fullMarks;
    std::optional<PaperSumCheck> m_paperSums;
    TableWriter m_stu, m_rollTable, m_hsrTable, m_absrTable;
    QHash<qint64, RollRow> m_roll;
    QHash<qint64, ScoreRow> m_hsr, m_absr;
    Mask m_hsrSubjects = 0, m_absrSubjects = 0;
    Mask m_hsrRead = 0, m_absrRead = 0; // the score columns read of each table's rows
    Mask m_rollCarried = 0; // the carried fields the roll has
    Mask m_rollHas = 0;     // of jisu and xpAddress, those the roll has
    Mask m_rollWritten = 0; // the roll's fields the layout writes
    CarriedFields m_hsrCarried, m_absrCarried;
    std::unique_ptr<Statement> m_readRoll;
    TextPool m_texts;
    ScoreCellCounts m_counts;
    std::vector<Value> m_values; // the fields of the row being written, by position
};

// By room and seat: each row's scores into the exam's score row that holds
// its room (KS) and seat (KSNum); nothing else is written.
class RoomWriter {
public:
    RoomWriter(const Exam &exam, const ScoreSheet &sheet)
        : m_sheet(sheet), m_table(QStringLiteral("tHSR"), rowKeyOf(QStringLiteral("tHSR")), fieldNames(sheet)),
          m_values(kFieldCount + sheet.columns.size()), m_fullMarks(exam.year, exam.grade)
    {
        const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
        if (!hsr.field(QStringLiteral("KS")) || !hsr.field(QStringLiteral("KSNum")))
            throw ExchangeError(QStringLiteral("请您先升级数据库!菜单[系统]->[数据恢复]->[升级]便可!"));
        // Rooms and seats are compared as numbers; of two rows at one seat
        // the first receives the scores.
        Statement st(
            gDB, QStringLiteral("SELECT %1,[KS],[KSNum],[cls]%2 FROM [tHSR] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                "AND [Grade]=? AND [KS] IS NOT NULL AND [KSNum] IS NOT NULL ORDER BY %1")
                     .arg(m_table.rowKey(), storedScoreList(sheet, &ScoreColumn::inHsr)));
        st.bindAll({exam.year, exam.xueqi, exam.testt, int(exam.gcode)});
        while (st.step()) {
            const double room = st.value(1).toDouble(), seat = st.value(2).toDouble();
            if (room != std::trunc(room) || seat != std::trunc(seat))
                continue;
            const qint64 key = keyOf(0, qint64(room), qint64(seat));
            if (!m_rows.contains(key)) {
                m_rows.insert(key, st.value(0).toLongLong());
                m_clsOf.insert(key, st.value(3).toInt());
                std::vector<Value> &stored = m_stored[key];
                for (std::size_t i = 0; i < sheet.columns.size(); ++i)
                    stored.push_back(Value::read(st, 4 + int(i), m_texts));
            }
        }
        for (std::size_t i = 0; i < sheet.columns.size(); ++i)
            if (sheet.columns[i].inHsr)
                m_subjects |= bit(kFieldCount + int(i));
    }

    bool write(const ScoreSheetRow &r, ImportResult &report)
    {
        const auto found = m_rows.constFind(keyOf(0, r.cls, r.num));
        if (found == m_rows.constEnd()) {
            report.refused.push_back({r.row, 0, QStringLiteral("考场%1座位号%2没有对应的学生（没有这个座位的成绩记录）")
                                                    .arg(r.cls)
                                                    .arg(r.num)});
            return false;
        }
        // A room seats several classes: a seat of a class outside the
        // rights keeps its scores.
        if (!m_rights.all()) {
            const int cls = m_clsOf.value(found.key());
            QString why = m_rights.refusal(QString(), cls);
            if (cls < 1)
                why = rightsRefusalText({});
            if (!why.isEmpty()) {
                report.refused.push_back({r.row, 0, why});
                return false;
            }
        }
        Mask scores = 0;
        const std::vector<Value> &stored = m_stored[found.key()];
        for (std::size_t i = 0; i < m_sheet.columns.size(); ++i) {
            std::optional<QString> score = r.scores[i];
            if (score && m_fullMarks.keeps(m_sheet.columns[i], *score, r.row, report))
                score.reset();
            if (m_sheet.columns[i].inHsr)
                countScoreCell(m_counts, stored[i], score);
            if (!score)
                continue;
            m_values[kFieldCount + i] = score->isNull() ? Value() : Value::of(*score);
            scores |= bit(kFieldCount + int(i));
        }
        if ((scores & m_subjects).any())
            m_table.update(*found, scores & m_subjects, m_values);
        return true;
    }

    const ScoreCellCounts &counts() const { return m_counts; }

private:
    const ScoreSheet &m_sheet;
    TableWriter m_table;
    QHash<qint64, qint64> m_rows; // room and seat -> row key
    QHash<qint64, std::vector<Value>> m_stored; // room and seat -> the scores of the sheet's columns
    ScoreCellCounts m_counts;
    QHash<qint64, int> m_clsOf;   // room and seat -> the row's class
    TextPool m_texts;
    const WriteRights m_rights;
    Mask m_subjects = 0;
    std::vector<Value> m_values;
    FullMarkCheck m_fullMarks;
};

// Why the import cannot go into the exam (the roll: its year); the texts
// then take the spelling of their entries.
} // namespace

QString choiceProblem(const ImportLayout &layout, Exam &exam)
{
    if (layout.rollOnly())
        return yearChoiceProblem(exam.year);
    return examChoiceProblem(exam.year, exam.xueqi, exam.testt);
}

ImportResult importRows(const ImportLayout &layout, const Exam &exam, const Sheet &source, int lastRow,
                        const Progress &progress, const RefusedSubjects &refused)
{
    // The score tables keep the grade code in a byte.
    if (!layout.gradePerRow() && (exam.gcode <= 0 || exam.gcode > 255))
        throw ExchangeError(QStringLiteral("数据库中没有年级“%1”，%2没有导入。")
                                .arg(exam.grade, layout.rollOnly() ? QStringLiteral("学生信息") : QStringLiteral("成绩")));

    progress.setVisible(true);
    progress.setValue(0);
    const ScoreSheet sheet = readScoreSheet(source, lastRow, refused, layout);
    // Student fields alone are no score import.
    if (layout.captions != CaptionMeaning::None && sheet.columns.empty()) {
        progress.setValue(0);
        throw ExchangeError(QStringLiteral("工作表中没有可以导入的科目列，没有导入任何数据。") +
                            (sheet.report.notes.isEmpty() ? QString()
                                                          : QLatin1Char('\n') + sheet.report.notes.join(QLatin1Char('\n'))));
    }

    ImportResult result = sheet.report;
    // The rows fill the bar, or its first half when the totals follow.
    const double share = layout.paperTotals ? 50 : 100;
    {
        // Every value has been checked against its field above and by the
        // reader. The engine's own checks of the wide score rows would make
        // it copy every page that a statement touches, which triples the time.
        UncheckedWrites unchecked(gDB);
        const double rows = std::max<double>(1, sheet.rows.size());
        int done = 0;
        auto each = [&](auto &writer) {
            for (const ScoreSheetRow &r : sheet.rows) {
                if (writer.write(r, result))
                    ++result.rowsImported;
                progress.setValue(float(++done * share / rows));
            }
        };
        if (layout.byRoom()) {
            RoomWriter writer(exam, sheet);
            each(writer);
            result.scores = writer.counts();
        } else {
            ScoreWriter writer(layout, exam, sheet);
            each(writer);
            if (layout.captions != CaptionMeaning::None)
                result.scores = writer.counts();
        }
    }
    if (layout.paperTotals) {
        const Progress second{{}, [&](double v) { progress.setValue(50 + v / 2); }};
        const PaperTotals totals = syncAbToThsr(exam, second);
        result.notes << totals.notes;
        result.paperSums = totals.changed;
    }
    // Cells the reader left out and those the writers kept, in sheet order.
    for (auto *problems : {&result.refused, &result.skipped})
        std::stable_sort(problems->begin(), problems->end(), [](const ImportProblem &a, const ImportProblem &b) {
            return std::tie(a.row, a.col) < std::tie(b.row, b.col);
        });
    progress.setValue(0);
    return result;
}
