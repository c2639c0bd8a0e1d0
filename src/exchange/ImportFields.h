#pragma once

// The pieces the import's writers share: a student's place as a key, the
// fields the import writes by position, values kept by type, the full-mark
// check of score cells and the writer of one table's rows.

#include "ScoreSheetReader.h"

#include "core/StudentFields.h"
#include "core/TypedScore.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace importrows {

// A student's place: grade code, class and number (by room: room and seat).
inline qint64 keyOf(qint64 grade, qint64 cls, qint64 num)
{
    return (grade << 48) | ((cls & 0xFFFF) << 32) | quint32(num);
}

// The first row (by row key) of each class and number among the rows of
// one grade that a query gives (row key, class, number, then what take()
// keeps): the row an import finds for a student.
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

// The name by which the engine's row key of a table is reached: a column
// named rowid (one made before such subject names were refused) hides that
// name, and matching rows by it would write into other students' rows.
QString rowKeyOf(const QString &table);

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
        case Null: return true;
        case Int: return number == o.number;
        case Real: return real == o.real;
        default: return text == o.text;
        }
    }

    void bind(Statement &st, int index) const
    {
        switch (kind) {
        case Null: st.bindNull(index); break;
        case Int: st.bindInt(index, number); break;
        case Real: st.bindDouble(index, real); break;
        case Text: st.bindText(index, text); break;
        case Blob: st.bind(index, text.toLatin1()); break;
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

QString fieldName(int field);

// Which fields a row writes, by position.
using Mask = std::bitset<kFieldCount + kMaxScoreColumns>;
inline Mask bit(int field)
{
    return Mask().set(size_t(field));
}
inline Mask bits(int first, int last)
{
    Mask m;
    for (int f = first; f <= last; ++f)
        m.set(size_t(f));
    return m;
}

// The field names of a writer: the import's fields, then the sheet's subjects.
QStringList fieldNames(const ScoreSheet &sheet);

// The sheet's score columns as a select list of a table: a column the table
// lacks reads as null.
QString storedScoreList(const ScoreSheet &sheet, bool ScoreColumn::*in);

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
    bool keeps(const ScoreColumn &column, const QString &score, int row, ImportResult &report);

private:
    // Read when the column's first score is checked.
    float fullMark(const ScoreColumn &column);

    SubjectFullMarks m_marks;
    std::vector<std::optional<float>> m_fullMarks; // by sheet column
    // Score text -> the value of its stored form; none for an empty one.
    std::unordered_map<QString, std::optional<double>, ShortTextHash> m_values;
};

// One score cell of an imported row into the counts: written (a blank as a
// null text) or left out (none), against the score stored before.
inline void countScoreCell(ScoreCellCounts &counts, const Value &stored, const std::optional<QString> &written)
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
    {}

    const QString &name() const { return m_table; }
    const QString &rowKey() const { return m_rowKey; }

    // The fields of mask from values, by position; the new row's key.
    qint64 insert(Mask mask, const std::vector<Value> &values);
    void update(qint64 rowid, Mask mask, const std::vector<Value> &values);

private:
    Statement &statement(bool update, Mask mask);

    // f(field, parameter number) for each field of mask, in order.
    template <typename F> static void forEachField(const Mask &mask, F f)
    {
        int at = 1;
        for (size_t i = mask._Find_first(); i < mask.size(); i = mask._Find_next(i))
            f(int(i), at++);
    }

    // Binds from parameter 1 on; gives the next parameter's number.
    static int bindFields(Statement &st, Mask mask, const std::vector<Value> &values);
    static void run(Statement &st);

    QString m_table, m_rowKey;
    QStringList m_fields;
    std::unordered_map<Mask, std::unique_ptr<Statement>> m_statements[2]; // insert, update
};

} // namespace importrows
