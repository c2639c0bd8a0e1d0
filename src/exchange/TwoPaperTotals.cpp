#include "TwoPaperTotals.h"
#include "ExchangeError.h"
#include "ImportKeys.h"
#include "ScoreSheetReader.h"
#include "TableWriter.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/StudentFields.h"
#include "core/TypedScore.h"
#include "db/Globals.h"
#include "entry/ScoreTools.h"
#include "shell/WriteRights.h"
#include "platform/db/Database.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <vector>

using importrows::DeferredUpdate;
using importrows::Mask;
using importrows::TableWriter;
using importrows::Value;

namespace {

// A value as its text, as the engine would give it.
QString textOf(const Value &v)
{
    switch (v.kind) {
    case Value::Int: return QString::number(v.number);
    case Value::Real: return QString::number(v.real, 'g', QLocale::FloatingPointShortest);
    case Value::Text:
    case Value::Blob: return v.text;
    default: return QString();
    }
}

qint64 idOf(const Value &v)
{
    switch (v.kind) {
    case Value::Int: return v.number;
    case Value::Real: return qRound64(v.real);
    case Value::Text: return v.text.toLongLong();
    default: return 0;
    }
}


struct PaperSubject {
    QString name;
    FieldDef sum;   // its score column in tABSR
    FieldDef score; // and in tHSR
    float fullMark = 100;
    Mask columns, papers; // the file's columns of the subject, and of them its papers
};

// A student's score row of the exam (the first of them), with the scores of
// the subjects summed.
struct StudentScoreRow {
    qint64 rowid = 0;
    std::vector<Value> scores;
    // Its ID and exam fields hold what the sums would write there: they
    // are not written again, which would rewrite the row's entry in the
    // exam's index.
    bool keyAsStored = false;
};

// Of the subjects named (by file column; in the order of tsubs), those
// whose columns both tables have and whose scores the user may write; the
// others are told.
std::vector<PaperSubject> paperSubjects(const Exam &exam, const ImportedPapers &file, const WriteRights &rights,
                                        const TableDef &absr, const TableDef &hsr, QStringList &notes)
{
    QHash<QString, Mask> wanted;
    for (int i = 0; i < file.subjects.size(); ++i)
        wanted[file.subjects[i].trimmed().toLower()].set(size_t(importrows::kFieldCount + i));
    SubjectFullMarks marks(exam.year, exam.grade);
    std::vector<PaperSubject> subjects;
    QSet<QString> seen;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid"))) {
        const QString name = r.value(0).toString().trimmed();
        if (name.isEmpty() || !wanted.contains(name.toLower()) || seen.contains(name.toLower())
            || !rights.subject(name))
            continue;
        seen.insert(name.toLower());
        QStringList missing;
        for (const QString &c : {name + QLatin1Char('1'), name + QLatin1Char('2'), name})
            if (!absr.field(c))
                missing << QStringLiteral("AB卷成绩表的“%1”").arg(c);
        if (!hsr.field(name))
            missing << QStringLiteral("成绩表的“%1”").arg(name);
        if (!missing.isEmpty()) {
            notes << QStringLiteral("科目“%1”缺少%2列，没有计算两卷之和，也没有写入成绩表。")
                         .arg(name, missing.join(QStringLiteral("、")));
            continue;
        }
        const Mask columns = wanted.value(name.toLower());
        subjects.push_back(
            {name, *absr.field(name), *hsr.field(name), marks.fullMark(name), columns, columns & file.papers});
    }
    // Their positions follow the import's fields.
    if (subjects.size() > size_t(kMaxScoreColumns))
        throw ExchangeError(QStringLiteral("一次最多计算%1个科目的两卷之和。").arg(kMaxScoreColumns));
    return subjects;
}

// A two-paper row the file brought, as it stands with the import's update
// of it: per subject its two papers and its own column; the student
// fields; class, number and name for the notes.
struct PaperRow {
    qint64 rowid = 0;
    Value id;
    std::vector<Value> scores;
    std::vector<Value> student;
    Value cls, num, name;
    const DeferredUpdate *update = nullptr;
};

// The two-paper rows of an exam added up: read first, then each row's sums
// written into it (with the import's update of it, in one) and its
// student's score row.
class PaperSync {
public:
    PaperSync(const Exam &exam, const ImportedPapers &file, PaperTotals &out);

    void write(const Progress &progress);
    // What was left out, into the notes.
    void tell();

private:
    void readStudentFields(const TableDef &absr, const TableDef &hsr);
    void readRoll();
    void limitToHeldClasses();
    void readScoreRows();
    void readPaperRows();
    void placeFields();
    // The import's update of the row, over what was read.
    void takeUpdate(PaperRow &row) const;

    // The row's sums where the file changed a paper (changed: the fields
    // whose stored value the file changed there) into it and into tABSR;
    // which subjects' scores go on into the score row: those the file
    // changed, every one into a score row added here, but none above the
    // full mark.
    std::vector<bool> sum(PaperRow &row, const Mask &changed, bool newScoreRow, TableWriter &absr);
    void writeScoreRow(const PaperRow &row, const Mask &given, const std::vector<bool> &copied, TableWriter &hsr);
    static int scoreField(std::size_t subject) { return importrows::kFieldCount + int(subject); }

    const Exam &m_exam;
    const ImportedPapers &m_file;
    PaperTotals &m_out;
    // A user with some rights brings over only the subjects and classes
    // held: the rest of the exam is not the user's to write.
    const WriteRights m_rights;
    ExamRows m_scope; // the exam's rows, of the classes held
    std::vector<PaperSubject> m_subjects;
    QStringList m_student;
    std::vector<FieldDef> m_studentDefs;         // in tHSR
    std::vector<int> m_studentAt;                // their positions among the writers' fields
    QHash<qint64, std::vector<Value>> m_rollOf;  // by ID: the student fields in the roll
    QHash<qint64, StudentScoreRow> m_scoreRowOf; // by ID
    std::vector<PaperRow> m_rows;                // the file's two-paper rows
    QString m_absrKey, m_hsrKey;                 // the tables' row keys
    std::vector<Value> m_values;                 // the fields of the score row being written, by position
    // The two-paper rows are written at the positions of the import's
    // updates (m_file.fields), each subject's own column at m_ownAt, after
    // them where the file has no such column; m_absrValues by those.
    QStringList m_absrFields;
    std::vector<std::size_t> m_ownAt;
    std::vector<Value> m_absrValues;
    // Of each position of the import's updates: the subject's value it
    // gives (3 × subject + 0, 1: its papers, 2: its own column) or the
    // student field (m_student), -1 for neither.
    std::vector<int> m_scoreOf, m_studentOf;
    importrows::TextPool m_texts;

    int m_withoutId = 0;
    QStringList m_above; // "3班 5号 张三 政治 120"
    // By subject and by student field, so that the notes keep their order.
    std::vector<bool> m_tooLong, m_refusedFields;
    std::vector<int> m_changed; // by subject
};

PaperSync::PaperSync(const Exam &exam, const ImportedPapers &file, PaperTotals &out)
    : m_exam(exam), m_file(file), m_out(out), m_scope(exam), m_absrKey(importrows::rowKeyOf(QStringLiteral("tABSR"))),
      m_hsrKey(importrows::rowKeyOf(QStringLiteral("tHSR")))
{
    const TableDef absr = gDB.tableDef(QStringLiteral("tABSR"));
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    m_subjects = paperSubjects(exam, file, m_rights, absr, hsr, out.notes);
    m_tooLong.resize(m_subjects.size());
    m_changed.resize(m_subjects.size());
    readStudentFields(absr, hsr);
    m_refusedFields.resize(size_t(m_student.size()));
    m_values.resize(size_t(scoreField(m_subjects.size())));
    m_values[importrows::Year] = Value::of(exam.year);
    m_values[importrows::XueQi] = Value::of(exam.xueqi);
    m_values[importrows::TestT] = Value::of(exam.testt);
    m_values[importrows::Grade] = Value::of(qint64(exam.gcode));
    placeFields();
    limitToHeldClasses();
    readScoreRows();
    readPaperRows();
    // The roll only for the score rows to be added.
    for (const PaperRow &row : m_rows)
        if (idOf(row.id) > 0 && !m_scoreRowOf.contains(idOf(row.id))) {
            readRoll();
            break;
        }
}

void PaperSync::placeFields()
{
    m_absrFields = m_file.fields.isEmpty() ? importrows::fieldNames(QStringList()) : m_file.fields;
    QHash<QString, int> scoreAt; // lower-case column name -> 3 × subject + which
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        const QString name = m_subjects[k].name.toLower();
        scoreAt.insert(name + QLatin1Char('1'), 3 * int(k));
        scoreAt.insert(name + QLatin1Char('2'), 3 * int(k) + 1);
        scoreAt.insert(name, 3 * int(k) + 2);
    }
    m_scoreOf.assign(size_t(m_absrFields.size()), -1);
    m_studentOf.assign(size_t(m_absrFields.size()), -1);
    m_ownAt.assign(m_subjects.size(), 0);
    for (int p = importrows::kFieldCount; p < m_absrFields.size(); ++p) {
        const int at = scoreAt.value(m_absrFields[p].toLower(), -1);
        m_scoreOf[size_t(p)] = at;
        if (at >= 0 && at % 3 == 2)
            m_ownAt[size_t(at / 3)] = size_t(p);
    }
    for (int f = 0; f < m_student.size(); ++f)
        m_studentOf[size_t(m_studentAt[size_t(f)])] = f;
    for (std::size_t k = 0; k < m_subjects.size(); ++k)
        if (m_ownAt[k] == 0) {
            m_ownAt[k] = size_t(m_absrFields.size());
            m_absrFields << m_subjects[k].name;
        }
    if (m_absrFields.size() > importrows::kFieldCount + kMaxScoreColumns)
        throw ExchangeError(QStringLiteral("一次最多计算%1个科目的两卷之和。").arg(kMaxScoreColumns));
    m_absrValues.resize(size_t(m_absrFields.size()));
}

void PaperSync::readStudentFields(const TableDef &absr, const TableDef &hsr)
{
    const TableDef roll = gDB.tableDef(QStringLiteral("tXNCN"));
    for (const char *f : kStudentFields)
        if (absr.field(QString::fromLatin1(f)) && hsr.field(QString::fromLatin1(f))
            && roll.field(QString::fromLatin1(f))) {
            m_student << QString::fromLatin1(f);
            m_studentDefs.push_back(*hsr.field(QString::fromLatin1(f)));
            m_studentAt.push_back(importrows::studentField(f));
        }
}

// A score row added here takes the student as the roll holds it, not the
// table's defaults (which would make a 借读 student 本校).
void PaperSync::readRoll()
{
    QStringList names;
    for (const QString &f : m_student)
        names << quoteName(f);
    Statement st(gDB, QStringLiteral("SELECT [ID],%1 FROM [tXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY rowid")
                          .arg(names.join(QLatin1Char(','))));
    st.bindAll({m_exam.year, int(m_exam.gcode)});
    while (st.step()) {
        if (st.isNull(0) || m_rollOf.contains(st.value(0).toLongLong()))
            continue;
        std::vector<Value> values;
        values.reserve(size_t(m_student.size()));
        for (int f = 0; f < m_student.size(); ++f)
            values.push_back(Value::read(st, 1 + f, m_texts));
        m_rollOf.insert(st.value(0).toLongLong(), std::move(values));
    }
}

void PaperSync::limitToHeldClasses()
{
    if (m_rights.all())
        return;
    // A class that is Null, 0 or below is the students without a class: 0.
    QList<int> held;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT max(coalesce([cls],0),0) FROM [tABSR] WHERE ")
                                              + m_scope.where,
                                          m_scope.params))
        if (m_rights.classRow(m_exam.grade, r.value(0).toInt()))
            held << r.value(0).toInt();
    m_scope.inClasses(held);
}

void PaperSync::readScoreRows()
{
    QString scores;
    for (const PaperSubject &s : m_subjects)
        scores += QLatin1Char(',') + quoteName(s.name);
    Statement st(gDB, QStringLiteral("SELECT %1,[ID]%2,[Year],[XueQi],[TestT],"
                                     "typeof([ID])='integer' AND typeof([Grade])='integer' FROM [tHSR] WHERE ")
                              .arg(m_hsrKey, scores)
                          + m_scope.where + QStringLiteral(" AND [ID] IS NOT NULL ORDER BY %1").arg(m_hsrKey));
    st.bindAll(m_scope.params);
    const int key = 2 + int(m_subjects.size());
    while (st.step()) {
        if (m_scoreRowOf.contains(st.value(1).toLongLong()))
            continue;
        StudentScoreRow &row = m_scoreRowOf[st.value(1).toLongLong()];
        row.rowid = st.value(0).toLongLong();
        row.scores.reserve(m_subjects.size());
        for (int k = 0; k < int(m_subjects.size()); ++k)
            row.scores.push_back(Value::read(st, 2 + k, m_texts));
        // Found by the exam's fields without regard to case: only the very
        // texts, and whole numbers, are what the sums would write.
        row.keyAsStored = st.integer(key + 3) == 1 && st.text(key) == m_exam.year && st.text(key + 1) == m_exam.xueqi
                          && st.text(key + 2) == m_exam.testt;
    }
}

// The rows the file brought, with the import's updates of them.
void PaperSync::readPaperRows()
{
    QStringList columns{m_absrKey, QStringLiteral("[ID]")};
    for (const PaperSubject &s : m_subjects)
        columns << quoteName(s.name + QLatin1Char('1')) << quoteName(s.name + QLatin1Char('2')) << quoteName(s.name);
    for (const QString &f : m_student)
        columns << quoteName(f);
    columns << QStringLiteral("[cls]") << QStringLiteral("[num]") << QStringLiteral("[StName]");
    Statement st(gDB, QStringLiteral("SELECT %1 FROM [tABSR] WHERE ").arg(columns.join(QLatin1Char(',')))
                          + m_scope.where + QStringLiteral(" ORDER BY ") + m_absrKey);
    st.bindAll(m_scope.params);
    const int firstStudent = 2 + 3 * int(m_subjects.size()), who = firstStudent + int(m_student.size());
    while (st.step()) {
        const qint64 rowid = st.integer(0);
        if (!m_file.rows.contains(rowid))
            continue;
        PaperRow &row = m_rows.emplace_back();
        row.rowid = rowid;
        row.id = Value::read(st, 1, m_texts);
        row.scores.reserve(3 * m_subjects.size());
        for (int c = 2; c < firstStudent; ++c)
            row.scores.push_back(Value::read(st, c, m_texts));
        row.student.reserve(size_t(m_student.size()));
        for (int c = firstStudent; c < who; ++c)
            row.student.push_back(Value::read(st, c, m_texts));
        row.cls = Value::read(st, who, m_texts);
        row.num = Value::read(st, who + 1, m_texts);
        row.name = Value::read(st, who + 2, m_texts);
        takeUpdate(row);
    }
}

void PaperSync::takeUpdate(PaperRow &row) const
{
    const auto update = m_file.updates.constFind(row.rowid);
    if (update == m_file.updates.cend())
        return;
    row.update = &*update;
    update->forEach([&](std::size_t p, const Value &v) {
        if (p == size_t(importrows::ID))
            row.id = v;
        else if (p == size_t(importrows::Cls))
            row.cls = v;
        else if (p == size_t(importrows::Num))
            row.num = v;
        else if (p == size_t(importrows::StName))
            row.name = v;
        if (p >= m_scoreOf.size())
            return;
        if (m_scoreOf[p] >= 0)
            row.scores[size_t(m_scoreOf[p])] = v;
        if (m_studentOf[p] >= 0)
            row.student[size_t(m_studentOf[p])] = v;
    });
}

void PaperSync::write(const Progress &progress)
{
    // Every value is checked against its field here: the engine's own checks
    // of the wide rows would make it copy every page a statement touches.
    UncheckedWrites unchecked(gDB);
    QStringList subjects;
    for (const PaperSubject &s : m_subjects)
        subjects << s.name;
    const QStringList fields = importrows::fieldNames(subjects);
    TableWriter absr(QStringLiteral("tABSR"), m_absrKey, m_absrFields),
        hsr(QStringLiteral("tHSR"), m_hsrKey, fields);
    QSet<qint64> written;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        progress.setValue(100.0 * double(i) / double(m_rows.size()));
        PaperRow &row = m_rows[i];
        const qint64 id = idOf(row.id);
        const bool withId = !row.id.isNull() && id > 0;
        const Mask changed = m_file.rows.value(row.rowid);
        const std::vector<bool> copied = sum(row, changed, withId && !m_scoreRowOf.contains(id), absr);
        if (row.update)
            written.insert(row.rowid);
        if (!withId) {
            ++m_withoutId;
            continue;
        }
        writeScoreRow(row, changed, copied, hsr);
    }
    // The import's updates of rows not summed here are written as they are.
    for (auto it = m_file.updates.cbegin(); it != m_file.updates.cend(); ++it)
        if (!written.contains(it.key())) {
            it->forEach([&](std::size_t p, const Value &v) { m_absrValues[p] = v; });
            absr.update(it.key(), it->fields, m_absrValues);
        }
}

std::vector<bool> PaperSync::sum(PaperRow &row, const Mask &changed, bool newScoreRow, TableWriter &absr)
{
    // The row is written once: the import's update, and the sums over it.
    Mask fields;
    if (row.update) {
        fields = row.update->fields;
        row.update->forEach([&](std::size_t p, const Value &v) { m_absrValues[p] = v; });
    }
    std::vector<bool> copied(m_subjects.size());
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        const PaperSubject &s = m_subjects[k];
        // A subject the file left as it stood keeps its scores: they may
        // have been converted or imported in their own right since.
        const bool papersChanged = (changed & s.papers).any();
        if (!newScoreRow && !(changed & s.columns).any())
            continue;
        Value *stands = &row.scores[3 * k];
        // The papers as they stand make the score; without a paper changed,
        // the subject's own column as it stands is the score.
        Value score = stands[2];
        if (papersChanged) {
            const QString sum = abPaperSum(textOf(stands[0]), textOf(stands[1]));
            score = sum.isEmpty() ? Value() : Value::of(sum);
        }
        const QString text = textOf(score);
        if (!hasScore(text)) {
            score = Value();
        } else if (SubjectFullMarks::above(scoreValue(text), s.fullMark)) {
            // A score above the full mark stays as it is in both tables.
            m_above << QStringLiteral("%1班 %2号 %3 %4 %5")
                           .arg(textOf(row.cls), textOf(row.num), textOf(row.name), s.name, text);
            continue;
        }
        if (papersChanged && !stands[2].sameAs(score)) {
            if (!fieldTakes(s.sum, score)) {
                m_tooLong[k] = true;
                continue;
            }
            fields.set(m_ownAt[k]);
            m_absrValues[m_ownAt[k]] = score;
        }
        // What the score row receives.
        stands[2] = std::move(score);
        copied[k] = true;
    }
    absr.update(row.rowid, fields, m_absrValues);
    return copied;
}

// The score row: the scores summed or brought (a blank one clearing), the
// student fields the file gave.
void PaperSync::writeScoreRow(const PaperRow &row, const Mask &given, const std::vector<bool> &copied,
                              TableWriter &hsr)
{
    using namespace importrows;
    const qint64 id = idOf(row.id);
    m_values[ID] = Value::of(id);
    const auto found = m_scoreRowOf.find(id);
    Mask fields;
    if (found == m_scoreRowOf.end() || !found->keyAsStored)
        fields = bit(ID) | bits(Year, Grade);
    std::vector<Value> scores(m_subjects.size()); // the row's scores after this one
    if (found != m_scoreRowOf.end())
        scores = found->scores;
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        // As sum() left it: null, or a value that holds a score.
        const Value &score = row.scores[3 * k + 2];
        if (!copied[k] || (found == m_scoreRowOf.end() && score.isNull()))
            continue;
        if (!fieldTakes(m_subjects[k].score, score)) {
            m_tooLong[k] = true;
            continue;
        }
        fields.set(size_t(scoreField(k)));
        m_values[size_t(scoreField(k))] = score;
        if (!scores[k].sameAs(score))
            ++m_changed[k];
        scores[k] = score;
    }
    const auto rollRow = m_rollOf.constFind(id);
    const bool fromRoll = found == m_scoreRowOf.end() && rollRow != m_rollOf.constEnd();
    for (int f = 0; f < m_student.size(); ++f) {
        const int at = m_studentAt[size_t(f)];
        const Value &v = fromRoll ? (*rollRow)[size_t(f)] : row.student[size_t(f)];
        // A row found takes the fields the file gave; what stands in the
        // two-paper row beside them may be older than the roll.
        if (!fromRoll && (v.isNull() || (found != m_scoreRowOf.end() && !given.test(size_t(at)))))
            continue;
        if (!fieldTakes(m_studentDefs[size_t(f)], v)) {
            m_refusedFields[size_t(f)] = true;
            continue;
        }
        m_values[size_t(at)] = v;
        fields.set(size_t(at));
    }
    if (found != m_scoreRowOf.end()) {
        hsr.update(found->rowid, fields, m_values);
        found->scores = scores;
        found->keyAsStored = true;
    } else {
        m_scoreRowOf.insert(id, {hsr.insert(fields, m_values), scores, true});
    }
}

void PaperSync::tell()
{
    QStringList &notes = m_out.notes;
    if (m_withoutId > 0)
        notes << QStringLiteral("AB卷成绩表中有%1行没有学生ID，没有写入成绩表。").arg(m_withoutId);
    for (std::size_t k = 0; k < m_subjects.size(); ++k)
        if (m_tooLong[k])
            notes << QStringLiteral("科目“%1”有两卷之和超过了成绩列的长度，这些成绩没有写入。").arg(m_subjects[k].name);
    for (int f = 0; f < m_student.size(); ++f)
        if (m_refusedFields[size_t(f)])
            notes << QStringLiteral("AB卷成绩表中有“%1”的值不能写入成绩表，这些值没有写入。").arg(m_student[f]);
    for (std::size_t k = 0; k < m_subjects.size(); ++k)
        if (m_changed[k] > 0)
            m_out.changed.push_back({m_subjects[k].name, m_changed[k]});
    if (!m_above.isEmpty()) {
        constexpr int kShown = 20;
        notes << QStringLiteral("以下%1个成绩大于科目的满分，没有写入成绩表，原来的成绩保持不变：").arg(m_above.size())
              << m_above.mid(0, kShown);
        if (m_above.size() > kShown)
            notes << QStringLiteral("……另有%1个未列出。").arg(m_above.size() - kShown);
    }
}

} // namespace

PaperTotals syncAbToThsr(const Exam &exam, const ImportedPapers &file, const Progress &progress)
{
    PaperTotals out;
    PaperSync sync(exam, file, out);
    sync.write(progress);
    sync.tell();
    progress.setValue(100);
    return out;
}
