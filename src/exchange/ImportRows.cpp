#include "ImportRows.h"

#include "shell/WriteRights.h"
#include "ExchangeError.h"
#include "ScoreFileLayout.h"
#include "ScoreSheetCheck.h"
#include "ScoreSheetReader.h"
#include "TwoPaperTotals.h"
#include "core/SubjectColumns.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/TypedScore.h"
#include "core/Subjects.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/workbook/WorkbookReader.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <bitset>
#include <cmath>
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
// Jisu, Benxiao and XpAddress go into the roll only.
enum Field {
    ID, Year, XueQi, TestT, Grade, Cls, Num, StName, StCode, Zkh, StSex, LiKe, Stfrom,
    Jisu, Benxiao, XpAddress, kFieldCount
};
const char *const kFieldNames[kFieldCount] = {"ID",     "Year",   "XueQi", "TestT", "Grade", "cls",
                                              "num",    "StName", "StCode", "zkh",  "StSex", "LiKe",
                                              "stfrom", "jisu",   "benxiao", "xpAddress"};
// The student fields besides name, class and number, in roll order.
constexpr int kStudentFieldCount = Stfrom - StCode + 1;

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

// A score of a subject's column above the subject's full mark: listed,
// and the stored score left as it was. False for any other score.
bool keptAboveFullMark(SubjectFullMarks &marks, const ScoreColumn &column, const QString &score, int row,
                       ImportResult &report)
{
    if (score.isNull() || !column.inHsr || !marks.above(column.subject, scoreCellValue(score)))
        return false;
    report.refused.push_back({row, column.col,
                              QStringLiteral("%1成绩“%2”大于%1的满分，原来的成绩保持不变").arg(column.subject, score)});
    return true;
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
        const qint64 key = keyOf(grade, st.value(1).toLongLong(), st.value(2).toLongLong());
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
    ScoreWriter(const ImportLayout &layout, const Exam &exam, const ScoreSheet &sheet)
        : m_layout(layout), m_sheet(sheet), m_stu(QStringLiteral("tStu"), QString(), {QStringLiteral("StName")}),
          m_rollTable(QStringLiteral("tXNCN"), rowKeyOf(QStringLiteral("tXNCN")), fieldNames(sheet)),
          m_hsrTable(QStringLiteral("tHSR"), layout.writesHsr ? rowKeyOf(QStringLiteral("tHSR")) : QString(),
                     fieldNames(sheet)),
          m_absrTable(QStringLiteral("tABSR"), layout.writesAbsr ? rowKeyOf(QStringLiteral("tABSR")) : QString(),
                      fieldNames(sheet)),
          m_values(kFieldCount + sheet.columns.size())
    {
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
    }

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
        Mask rollMask = bit(ID) | bit(Year) | bits(Grade, StName) | givenMask;
        for (auto [field, flag] : {std::pair{Jisu, &r.boarding}, std::pair{Benxiao, &r.ownSchool}}) {
            if (*flag) {
                m_values[field] = Value::of(qint64(**flag ? 1 : 0));
                rollMask |= bit(field);
            }
        }
        if (r.photo) {
            m_values[XpAddress] = Value::of(*r.photo);
            rollMask |= bit(XpAddress);
        }
        // The student as the roll holds it after this row: what the sheet
        // leaves blank is what the roll had.
        Value student[kStudentFieldCount];
        Mask studentMask = givenMask;
        if (roll) {
            m_rollTable.update(roll->rowid, rollMask, m_values);
            // Not read when both score rows are there.
            for (size_t i = 0; i < roll->student.size(); ++i) {
                Value &stored = roll->student[i];
                if (givenMask.test(size_t(StCode + int(i))))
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
                // A paper's column is summed into its subject and has no
                // full mark of its own.
                if (m_layout.captions != CaptionMeaning::Paper
                    && keptAboveFullMark(fullMarks(grade), m_sheet.columns[i], *score, r.row, report))
                    continue;
                m_values[kFieldCount + i] = score->isNull() ? Value() : Value::of(*score);
                scores |= bit(kFieldCount + int(i));
            }
        }
        // The registration code of a layout without it is never written.
        if (m_layout.stCodeCol <= 0)
            studentMask &= ~bit(StCode);
        if (m_layout.writesHsr)
            writeScoreRow(m_hsrTable, m_hsr, key, scores & m_hsrSubjects, given, givenMask, student, studentMask);
        if (m_layout.writesAbsr)
            writeScoreRow(m_absrTable, m_absr, key, scores & m_absrSubjects, given, givenMask, student, studentMask);
        return true;
    }

private:
    // The exam's score rows and the roll of one grade.
    void load(const Exam &exam, qint64 grade)
    {
        // The score rows. The look-up ignores letter case: whether the
        // exam's fields hold these very texts is asked as well.
        const QVariantList key{exam.year, exam.xueqi, exam.testt, grade};
        for (auto [table, rows, written] : {std::tuple{&m_hsrTable, &m_hsr, m_layout.writesHsr},
                                            std::tuple{&m_absrTable, &m_absr, m_layout.writesAbsr}}) {
            if (!written)
                continue;
            loadFirstRows(*rows, grade,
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
        }
        // The roll. The student fields go only into new score rows.
        loadFirstRows(m_roll, grade,
                      QStringLiteral("SELECT %1,[Cls],[Num],[ID],[StCode],[zkh],[StSex],[LiKe],[stfrom] FROM [tXNCN] "
                                     "WHERE [Year]=? AND [Grade]=?")
                          .arg(m_rollTable.rowKey()),
                      {exam.year, grade}, [this, grade](const Statement &st, RollRow &row) {
                          row.id = st.value(3).toLongLong();
                          const qint64 key = keyOf(grade, st.value(1).toLongLong(), st.value(2).toLongLong());
                          if ((!m_layout.writesHsr || m_hsr.contains(key)) && (!m_layout.writesAbsr || m_absr.contains(key)))
                              return;
                          row.student.reserve(kStudentFieldCount);
                          for (int i = 0; i < kStudentFieldCount; ++i)
                              row.student.push_back(Value::read(st, 4 + i));
                      });
    }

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

    // The full marks of a grade's subjects, read once a grade.
    SubjectFullMarks &fullMarks(qint64 grade)
    {
        auto it = m_fullMarks.find(grade);
        if (it == m_fullMarks.end())
            it = m_fullMarks.emplace(grade, SubjectFullMarks(m_year, getGradeName(int(grade)))).first;
        return it->second;
    }

    const ImportLayout &m_layout;
    const ScoreSheet &m_sheet;
    qint64 m_examGrade = 0;
    QString m_year;
    std::map<qint64, SubjectFullMarks> m_fullMarks;
    TableWriter m_stu, m_rollTable, m_hsrTable, m_absrTable;
    QHash<qint64, RollRow> m_roll;
    QHash<qint64, ScoreRow> m_hsr, m_absr;
    Mask m_hsrSubjects = 0, m_absrSubjects = 0;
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
        Statement st(gDB, QStringLiteral("SELECT %1,[KS],[KSNum],[cls] FROM [tHSR] WHERE [Year]=? AND [XueQi]=? AND [TestT]=? "
                                         "AND [Grade]=? AND [KS] IS NOT NULL AND [KSNum] IS NOT NULL ORDER BY %1")
                              .arg(m_table.rowKey()));
        st.bindAll({exam.year, exam.xueqi, exam.testt, int(exam.gcode)});
        while (st.step()) {
            const double room = st.value(1).toDouble(), seat = st.value(2).toDouble();
            if (room != std::trunc(room) || seat != std::trunc(seat))
                continue;
            const qint64 key = keyOf(0, qint64(room), qint64(seat));
            if (!m_rows.contains(key)) {
                m_rows.insert(key, st.value(0).toLongLong());
                m_clsOf.insert(key, st.value(3).toInt());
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
        for (std::size_t i = 0; i < m_sheet.columns.size(); ++i) {
            if (const std::optional<QString> &score = r.scores[i]) {
                if (keptAboveFullMark(m_fullMarks, m_sheet.columns[i], *score, r.row, report))
                    continue;
                m_values[kFieldCount + i] = score->isNull() ? Value() : Value::of(*score);
                scores |= bit(kFieldCount + int(i));
            }
        }
        if ((scores & m_subjects).any())
            m_table.update(*found, scores & m_subjects, m_values);
        return true;
    }

private:
    const ScoreSheet &m_sheet;
    TableWriter m_table;
    QHash<qint64, qint64> m_rows; // room and seat -> row key
    QHash<qint64, int> m_clsOf;   // room and seat -> the row's class
    const WriteRights m_rights;
    Mask m_subjects = 0;
    std::vector<Value> m_values;
    SubjectFullMarks m_fullMarks;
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

ImportResult importRows(const ImportLayout &layout, Exam exam, const Sheet &source, const QString &sheetName,
                        int lastRow, const Progress &progress, const RefusedSubjects &refused)
{
    if (const QString why = choiceProblem(layout, exam); !why.isEmpty())
        throw ExchangeError(why);
    // The score tables keep the grade code in a byte.
    if (!layout.gradePerRow() && (exam.gcode <= 0 || exam.gcode > 255))
        throw ExchangeError(QStringLiteral("数据库中没有年级“%1”，%2没有导入。")
                                .arg(exam.grade, layout.rollOnly() ? QStringLiteral("学生信息") : QStringLiteral("成绩")));

    if (const QString why = sheetLayoutProblem(source, sheetName, layout, lastRow); !why.isEmpty())
        throw ExchangeError(why);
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
        } else {
            ScoreWriter writer(layout, exam, sheet);
            each(writer);
        }
    }
    if (layout.paperTotals) {
        const Progress second{{}, [&](double v) { progress.setValue(50 + v / 2); }};
        result.notes << syncAbToThsr(exam, second);
    }
    std::stable_sort(result.refused.begin(), result.refused.end(),
                     [](const ImportProblem &a, const ImportProblem &b) { return a.row < b.row; });
    progress.setValue(0);
    return result;
}
