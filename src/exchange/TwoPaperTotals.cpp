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
#include <QSet>
#include <vector>

using importrows::Mask;
using importrows::TableWriter;
using importrows::Value;

namespace {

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
    QVariantList scores;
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

// The two-paper rows of an exam added up: read first, then each row's sums
// written into it and its student's score row.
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

    // The row's sums where the file changed a paper (changed: the fields
    // whose stored value the file changed there) into it and into tABSR;
    // which subjects' scores go on into the score row: those the file
    // changed, every one into a score row added here, but none above the
    // full mark.
    std::vector<bool> sum(QVariantList &row, const Mask &changed, bool newScoreRow, TableWriter &absr);
    void writeScoreRow(const QVariantList &row, const Mask &given, const std::vector<bool> &copied, TableWriter &hsr);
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
    QHash<qint64, QVariantList> m_rollOf;        // by ID: the student fields in the roll
    QHash<qint64, StudentScoreRow> m_scoreRowOf; // by ID
    std::vector<QVariantList> m_rows;            // the file's two-paper rows, as readPaperRows reads them
    int m_firstStudent = 0, m_who = 0;           // class, number and name from m_who on
    QString m_absrKey, m_hsrKey;                 // the tables' row keys
    std::vector<Value> m_values;                 // the fields of the row being written, by position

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
    limitToHeldClasses();
    readScoreRows();
    readPaperRows();
    // The roll only for the score rows to be added.
    for (const QVariantList &row : m_rows)
        if (!row[1].isNull() && row[1].toLongLong() > 0 && !m_scoreRowOf.contains(row[1].toLongLong())) {
            readRoll();
            break;
        }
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
        QVariantList values;
        for (int f = 0; f < m_student.size(); ++f)
            values << st.value(1 + f);
        m_rollOf.insert(st.value(0).toLongLong(), values);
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
        for (int k = 0; k < int(m_subjects.size()); ++k)
            row.scores << st.value(2 + k);
        // Found by the exam's fields without regard to case: only the very
        // texts, and whole numbers, are what the sums would write.
        row.keyAsStored = st.integer(key + 3) == 1 && st.text(key) == m_exam.year && st.text(key + 1) == m_exam.xueqi
                          && st.text(key + 2) == m_exam.testt;
    }
}

// The rows the file brought: row key, ID, each subject's two papers and
// sum, the student fields, then class, number and name.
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
    while (st.step()) {
        if (!m_file.rows.contains(st.value(0).toLongLong()))
            continue;
        QVariantList &row = m_rows.emplace_back();
        for (int c = 0; c < columns.size(); ++c)
            row << st.value(c);
    }
    m_firstStudent = 2 + 3 * int(m_subjects.size());
    m_who = m_firstStudent + int(m_student.size());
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
    TableWriter absr(QStringLiteral("tABSR"), m_absrKey, fields), hsr(QStringLiteral("tHSR"), m_hsrKey, fields);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        progress.setValue(100.0 * double(i) / double(m_rows.size()));
        QVariantList &row = m_rows[i];
        const qint64 id = row[1].toLongLong();
        const bool withId = !row[1].isNull() && id > 0;
        const Mask changed = m_file.rows.value(row[0].toLongLong());
        const std::vector<bool> copied = sum(row, changed, withId && !m_scoreRowOf.contains(id), absr);
        if (!withId) {
            ++m_withoutId;
            continue;
        }
        writeScoreRow(row, changed, copied, hsr);
    }
}

std::vector<bool> PaperSync::sum(QVariantList &row, const Mask &changed, bool newScoreRow, TableWriter &absr)
{
    Mask sums;
    std::vector<bool> copied(m_subjects.size());
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        const PaperSubject &s = m_subjects[k];
        // A subject the file left as it stood keeps its scores: they may
        // have been converted or imported in their own right since.
        const bool papersChanged = (changed & s.papers).any();
        if (!newScoreRow && !(changed & s.columns).any())
            continue;
        const int at = 2 + 3 * int(k);
        // The papers as they stand make the score; without a paper changed,
        // the subject's own column as it stands is the score.
        QVariant score = row[at + 2];
        if (papersChanged) {
            const QString sum = abPaperSum(row[at].toString(), row[at + 1].toString());
            score = sum.isEmpty() ? QVariant() : QVariant(sum);
        }
        // A score above the full mark stays as it is in both tables.
        if (hasScore(score) && SubjectFullMarks::above(scoreValue(score.toString()), s.fullMark)) {
            m_above << QStringLiteral("%1班 %2号 %3 %4 %5")
                           .arg(row[m_who].toString(), row[m_who + 1].toString(), row[m_who + 2].toString(),
                                m_subjects[k].name, score.toString());
            continue;
        }
        if (!hasScore(score))
            score = QVariant();
        if (papersChanged && !Value::of(row[at + 2]).sameAs(Value::of(score))) {
            if (!fieldAccepts(m_subjects[k].sum, score)) {
                m_tooLong[k] = true;
                continue;
            }
            sums.set(size_t(scoreField(k)));
            m_values[size_t(scoreField(k))] = Value::of(score);
            row[at + 2] = score;
        }
        copied[k] = true;
    }
    if (sums.any())
        absr.update(row[0].toLongLong(), sums, m_values);
    return copied;
}

// The score row: the scores summed or brought (a blank one clearing), the
// student fields the file gave.
void PaperSync::writeScoreRow(const QVariantList &row, const Mask &given, const std::vector<bool> &copied,
                              TableWriter &hsr)
{
    using namespace importrows;
    const qint64 id = row[1].toLongLong();
    m_values[ID] = Value::of(id);
    const auto found = m_scoreRowOf.find(id);
    Mask fields;
    if (found == m_scoreRowOf.end() || !found->keyAsStored)
        fields = bit(ID) | bits(Year, Grade);
    QVariantList scores(int(m_subjects.size())); // the row's scores after this one
    if (found != m_scoreRowOf.end())
        scores = found->scores;
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        const QVariant &score = row[2 + 3 * int(k) + 2];
        if (!copied[k] || (found == m_scoreRowOf.end() && !hasScore(score)))
            continue;
        if (hasScore(score) && !fieldAccepts(m_subjects[k].score, score)) {
            m_tooLong[k] = true;
            continue;
        }
        Value &value = m_values[size_t(scoreField(k))];
        value = hasScore(score) ? Value::of(score) : Value();
        fields.set(size_t(scoreField(k)));
        if (!Value::of(scores[int(k)]).sameAs(value))
            ++m_changed[k];
        scores[int(k)] = hasScore(score) ? score : QVariant();
    }
    const auto rollRow = m_rollOf.constFind(id);
    const bool fromRoll = found == m_scoreRowOf.end() && rollRow != m_rollOf.constEnd();
    for (int f = 0; f < m_student.size(); ++f) {
        const int at = m_studentAt[size_t(f)];
        const QVariant &v = fromRoll ? (*rollRow)[f] : row[m_firstStudent + f];
        // A row found takes the fields the file gave; what stands in the
        // two-paper row beside them may be older than the roll.
        if (!fromRoll && (v.isNull() || (found != m_scoreRowOf.end() && !given.test(size_t(at)))))
            continue;
        if (!fieldAccepts(m_studentDefs[size_t(f)], v)) {
            m_refusedFields[size_t(f)] = true;
            continue;
        }
        m_values[size_t(at)] = Value::of(v);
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
