#include "TwoPaperTotals.h"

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
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

struct PaperSubject {
    QString name;
    FieldDef sum;   // its score column in tABSR
    FieldDef score; // and in tHSR
    float fullMark = 100;
};

// Writes rows of tHSR with the fields given, a statement per set of fields;
// an update leaves a row that holds every value already as it is.
class RowWriter {
public:
    explicit RowWriter(QString table) : m_table(std::move(table)) {}

    qint64 insert(const QStringList &fields, const QVariantList &values)
    {
        Statement &st = statement(false, fields);
        st.reset();
        st.bindAll(values);
        st.step();
        return gDB.lastInsertRowid();
    }

    void update(qint64 rowid, const QStringList &fields, const QVariantList &values)
    {
        Statement &st = statement(true, fields);
        st.reset();
        st.bindAll(QVariantList(values) << rowid);
        st.step();
    }

private:
    Statement &statement(bool update, const QStringList &fields)
    {
        std::unique_ptr<Statement> &slot = m_statements[update ? 1 : 0][fields.join(QLatin1Char('\n'))];
        if (slot)
            return *slot;
        QStringList names, set, marks, same;
        for (int i = 0; i < fields.size(); ++i) {
            const QString name = quoteName(fields[i]), param = QStringLiteral("?%1").arg(i + 1);
            names << name;
            set << name + QLatin1Char('=') + param;
            marks << param;
            // Texts compared byte for byte: the fields' collation ignores case.
            same << name + QStringLiteral(" IS ") + param + QStringLiteral(" COLLATE BINARY");
        }
        QString sql;
        if (update)
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3 AND NOT (%4)")
                      .arg(quoteName(m_table), set.join(QLatin1Char(',')), QString::number(fields.size() + 1),
                           same.join(QStringLiteral(" AND ")));
        else
            sql = QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                      .arg(quoteName(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        slot = std::make_unique<Statement>(gDB, sql);
        return *slot;
    }

    QString m_table;
    std::unordered_map<QString, std::unique_ptr<Statement>> m_statements[2];
};

// A student's score row of the exam (the first of them), with its subjects'
// scores.
struct ScoreRow {
    qint64 rowid = 0;
    QVariantList scores;
};

// The subjects whose columns both tables have and whose scores the user may
// write; the others are told.
std::vector<PaperSubject> paperSubjects(const Exam &exam, const WriteRights &rights, const TableDef &absr,
                                        const TableDef &hsr, QStringList &notes)
{
    SubjectFullMarks marks(exam.year, exam.grade);
    std::vector<PaperSubject> subjects;
    QSet<QString> seen;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid"))) {
        const QString name = r.value(0).toString().trimmed();
        if (name.isEmpty() || seen.contains(name.toLower()) || !rights.subject(name))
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
        subjects.push_back({name, *absr.field(name), *hsr.field(name), marks.fullMark(name)});
    }
    return subjects;
}

// The two-paper rows of an exam added up: read first, then each row's sums
// written into it and its student's score row.
class PaperSync {
public:
    PaperSync(const Exam &exam, PaperTotals &out);

    void write(const Progress &progress);
    // What was left out, into the notes.
    void tell();

private:
    void readStudentFields(const TableDef &absr, const TableDef &hsr);
    void readRoll();
    void limitToHeldClasses();
    void readScoreRows();
    void readPaperRows();

    // The row's sums into it (and into tABSR); which subjects stay as they
    // are, being above the full mark.
    std::vector<bool> sum(QVariantList &row, RowWriter &absr);
    void writeScoreRow(const QVariantList &row, const std::vector<bool> &aboveFullMark, RowWriter &hsr);

    const Exam &m_exam;
    PaperTotals &m_out;
    // A user with some rights brings over only the subjects and classes
    // held: the rest of the exam is not the user's to write.
    const WriteRights m_rights;
    ExamRows m_scope; // the exam's rows, of the classes held
    std::vector<PaperSubject> m_subjects;
    QStringList m_student;
    std::vector<FieldDef> m_studentDefs;  // in tHSR
    QHash<qint64, QVariantList> m_rollOf; // by ID: the student fields in the roll
    QHash<qint64, ScoreRow> m_scoreRowOf; // by ID
    std::vector<QVariantList> m_rows;     // the two-paper rows, as readPaperRows reads them
    int m_firstStudent = 0, m_who = 0;    // class, number and name from m_who on

    int m_withoutId = 0;
    QStringList m_above; // "3班 5号 张三 政治 120"
    QSet<QString> m_tooLong, m_refusedFields;
};

PaperSync::PaperSync(const Exam &exam, PaperTotals &out) : m_exam(exam), m_out(out), m_scope(exam)
{
    const TableDef absr = gDB.tableDef(QStringLiteral("tABSR"));
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    m_subjects = paperSubjects(exam, m_rights, absr, hsr, out.notes);
    readStudentFields(absr, hsr);
    readRoll();
    limitToHeldClasses();
    readScoreRows();
    readPaperRows();
}

void PaperSync::readStudentFields(const TableDef &absr, const TableDef &hsr)
{
    const TableDef roll = gDB.tableDef(QStringLiteral("tXNCN"));
    for (const char *f : kStudentFields)
        if (absr.field(QString::fromLatin1(f)) && hsr.field(QString::fromLatin1(f))
            && roll.field(QString::fromLatin1(f))) {
            m_student << QString::fromLatin1(f);
            m_studentDefs.push_back(*hsr.field(QString::fromLatin1(f)));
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
    QStringList marks;
    QVariantList held;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT DISTINCT [cls] FROM [tABSR] WHERE ") + m_scope.where, m_scope.params))
        if (r.value(0).toInt() > 0 && m_rights.cls(r.value(0).toInt())) {
            marks << QStringLiteral("?");
            held << r.value(0).toInt();
        }
    m_scope.and_(held.isEmpty() ? QStringLiteral("0")
                                : QStringLiteral("[cls] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                 held);
}

void PaperSync::readScoreRows()
{
    QString scores;
    for (const PaperSubject &s : m_subjects)
        scores += QLatin1Char(',') + quoteName(s.name);
    Statement st(gDB, QStringLiteral("SELECT rowid,[ID]%1 FROM [tHSR] WHERE ").arg(scores) + m_scope.where
                          + QStringLiteral(" AND [ID] IS NOT NULL ORDER BY rowid"));
    st.bindAll(m_scope.params);
    while (st.step()) {
        if (m_scoreRowOf.contains(st.value(1).toLongLong()))
            continue;
        ScoreRow &row = m_scoreRowOf[st.value(1).toLongLong()];
        row.rowid = st.value(0).toLongLong();
        for (int k = 0; k < int(m_subjects.size()); ++k)
            row.scores << st.value(2 + k);
    }
}

// Row key, ID, each subject's two papers and sum, the student fields, then
// class, number and name.
void PaperSync::readPaperRows()
{
    QStringList columns{QStringLiteral("rowid"), QStringLiteral("[ID]")};
    for (const PaperSubject &s : m_subjects)
        columns << quoteName(s.name + QLatin1Char('1')) << quoteName(s.name + QLatin1Char('2')) << quoteName(s.name);
    for (const QString &f : m_student)
        columns << quoteName(f);
    columns << QStringLiteral("[cls]") << QStringLiteral("[num]") << QStringLiteral("[StName]");
    m_rows = gDB.rows(QStringLiteral("SELECT %1 FROM [tABSR] WHERE ").arg(columns.join(QLatin1Char(',')))
                          + m_scope.where + QStringLiteral(" ORDER BY rowid"),
                      m_scope.params);
    m_firstStudent = 2 + 3 * int(m_subjects.size());
    m_who = m_firstStudent + int(m_student.size());
}

void PaperSync::write(const Progress &progress)
{
    // Every value is checked against its field here: the engine's own checks
    // of the wide rows would make it copy every page a statement touches.
    UncheckedWrites unchecked(gDB);
    RowWriter absr(QStringLiteral("tABSR")), hsr(QStringLiteral("tHSR"));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        progress.setValue(100.0 * double(i) / double(m_rows.size()));
        QVariantList &row = m_rows[i];
        const std::vector<bool> aboveFullMark = sum(row, absr);
        const qint64 id = row[1].toLongLong();
        if (row[1].isNull() || id <= 0) {
            ++m_withoutId;
            continue;
        }
        writeScoreRow(row, aboveFullMark, hsr);
    }
}

std::vector<bool> PaperSync::sum(QVariantList &row, RowWriter &absr)
{
    QStringList sumFields;
    QVariantList sums;
    // A subject whose score, summed or stored, is above its full mark stays
    // as it is in both tables.
    std::vector<bool> aboveFullMark(m_subjects.size());
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        const int at = 2 + 3 * int(k);
        const QString sum = abPaperSum(row[at].toString(), row[at + 1].toString());
        const QString score = sum.isEmpty() ? row[at + 2].toString() : sum;
        if (hasScore(score) && SubjectFullMarks::above(scoreValue(score), m_subjects[k].fullMark)) {
            aboveFullMark[k] = true;
            m_above << QStringLiteral("%1班 %2号 %3 %4 %5")
                           .arg(row[m_who].toString(), row[m_who + 1].toString(), row[m_who + 2].toString(),
                                m_subjects[k].name, score);
            continue;
        }
        if (sum.isEmpty())
            continue; // neither paper: the score stays
        if (!fieldAccepts(m_subjects[k].sum, sum)) {
            m_tooLong << m_subjects[k].name;
            continue;
        }
        if (!row[at + 2].isNull() && row[at + 2].toString() == sum)
            continue;
        sumFields << m_subjects[k].name;
        sums << sum;
        row[at + 2] = sum;
    }
    if (!sumFields.isEmpty())
        absr.update(row[0].toLongLong(), sumFields, sums);
    return aboveFullMark;
}

// The score row: the scores and student fields that hold a value.
void PaperSync::writeScoreRow(const QVariantList &row, const std::vector<bool> &aboveFullMark, RowWriter &hsr)
{
    const qint64 id = row[1].toLongLong();
    QStringList fields;
    QVariantList values;
    const auto found = m_scoreRowOf.find(id);
    QVariantList scores(int(m_subjects.size())); // the row's scores after this one
    if (found != m_scoreRowOf.end())
        scores = found->scores;
    for (std::size_t k = 0; k < m_subjects.size(); ++k) {
        const QVariant &score = row[2 + 3 * int(k) + 2];
        if (!hasScore(score) || aboveFullMark[k])
            continue;
        if (!fieldAccepts(m_subjects[k].score, score)) {
            m_tooLong << m_subjects[k].name;
            continue;
        }
        fields << m_subjects[k].name;
        values << score;
        if (scores[int(k)].isNull() || scores[int(k)].toString() != score.toString())
            ++m_out.changed;
        scores[int(k)] = score;
    }
    fields << QStringLiteral("ID");
    values << id;
    const auto rollRow = m_rollOf.constFind(id);
    const bool fromRoll = found == m_scoreRowOf.end() && rollRow != m_rollOf.constEnd();
    for (int f = 0; f < m_student.size(); ++f) {
        const QVariant &v = fromRoll ? (*rollRow)[f] : row[m_firstStudent + f];
        if (v.isNull() && !fromRoll)
            continue;
        if (!fieldAccepts(m_studentDefs[size_t(f)], v)) {
            m_refusedFields << m_student[f];
            continue;
        }
        fields << m_student[f];
        values << v;
    }
    fields << QStringLiteral("Year") << QStringLiteral("XueQi") << QStringLiteral("TestT") << QStringLiteral("Grade");
    values << m_exam.year << m_exam.xueqi << m_exam.testt << int(m_exam.gcode);
    if (found != m_scoreRowOf.end()) {
        hsr.update(found->rowid, fields, values);
        found->scores = scores;
    } else {
        m_scoreRowOf.insert(id, {hsr.insert(fields, values), scores});
    }
}

void PaperSync::tell()
{
    QStringList &notes = m_out.notes;
    if (m_withoutId > 0)
        notes << QStringLiteral("AB卷成绩表中有%1行没有学生ID，没有写入成绩表。").arg(m_withoutId);
    for (const QString &s : m_tooLong)
        notes << QStringLiteral("科目“%1”有两卷之和超过了成绩列的长度，这些成绩没有写入。").arg(s);
    for (const QString &f : m_refusedFields)
        notes << QStringLiteral("AB卷成绩表中有“%1”的值不能写入成绩表，这些值没有写入。").arg(f);
    if (!m_above.isEmpty()) {
        constexpr int kShown = 20;
        notes << QStringLiteral("以下%1个成绩大于科目的满分，没有写入成绩表，原来的成绩保持不变：").arg(m_above.size())
              << m_above.mid(0, kShown);
        if (m_above.size() > kShown)
            notes << QStringLiteral("……另有%1个未列出。").arg(m_above.size() - kShown);
    }
}

} // namespace

PaperTotals syncAbToThsr(const Exam &exam, const Progress &progress)
{
    PaperTotals out;
    PaperSync sync(exam, out);
    sync.write(progress);
    sync.tell();
    progress.setValue(100);
    return out;
}
