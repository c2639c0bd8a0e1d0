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

} // namespace

PaperTotals syncAbToThsr(const Exam &exam, const Progress &progress)
{
    PaperTotals out;
    QStringList &notes = out.notes;
    SubjectFullMarks marks(exam.year, exam.grade);
    const TableDef absr = gDB.tableDef(QStringLiteral("tABSR"));
    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));

    // The subjects whose columns both tables have; the others are told.
    std::vector<PaperSubject> subjects;
    QSet<QString> seen;
    // A user with some rights brings over only the subjects and classes
    // held: the rest of the exam is not the user's to write.
    const WriteRights rights;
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
    QStringList student;
    std::vector<FieldDef> studentDefs; // in tHSR
    const TableDef roll = gDB.tableDef(QStringLiteral("tXNCN"));
    for (const char *f : kStudentFields)
        if (absr.field(QString::fromLatin1(f)) && hsr.field(QString::fromLatin1(f))
            && roll.field(QString::fromLatin1(f))) {
            student << QString::fromLatin1(f);
            studentDefs.push_back(*hsr.field(QString::fromLatin1(f)));
        }
    // A score row added here takes the student as the roll holds it, not
    // the table's defaults (which would make a 借读 student 本校).
    QHash<qint64, QVariantList> rollOf;
    {
        QStringList names;
        for (const QString &f : student)
            names << quoteName(f);
        Statement st(gDB, QStringLiteral("SELECT [ID],%1 FROM [tXNCN] WHERE [Year]=? AND [Grade]=? ORDER BY rowid")
                              .arg(names.join(QLatin1Char(','))));
        st.bindAll({exam.year, int(exam.gcode)});
        while (st.step()) {
            if (st.isNull(0) || rollOf.contains(st.value(0).toLongLong()))
                continue;
            QVariantList values;
            for (int f = 0; f < student.size(); ++f)
                values << st.value(1 + f);
            rollOf.insert(st.value(0).toLongLong(), values);
        }
    }

    ExamRows scope(exam);
    if (!rights.all()) {
        QStringList marks;
        QVariantList held;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT [cls] FROM [tABSR] WHERE ") + scope.where,
                                              scope.params))
            if (r.value(0).toInt() > 0 && rights.cls(r.value(0).toInt())) {
                marks << QStringLiteral("?");
                held << r.value(0).toInt();
            }
        scope.and_(held.isEmpty() ? QStringLiteral("0") : QStringLiteral("[cls] IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                   held);
    }
    // The score rows of the exam by student, the first of each, with its
    // subjects' scores.
    struct ScoreRow {
        qint64 rowid = 0;
        QVariantList scores;
    };
    QHash<qint64, ScoreRow> scoreRowOf;
    {
        QString scores;
        for (const PaperSubject &s : subjects)
            scores += QLatin1Char(',') + quoteName(s.name);
        Statement st(gDB, QStringLiteral("SELECT rowid,[ID]%1 FROM [tHSR] WHERE ").arg(scores) + scope.where
                              + QStringLiteral(" AND [ID] IS NOT NULL ORDER BY rowid"));
        st.bindAll(scope.params);
        while (st.step()) {
            if (scoreRowOf.contains(st.value(1).toLongLong()))
                continue;
            ScoreRow &row = scoreRowOf[st.value(1).toLongLong()];
            row.rowid = st.value(0).toLongLong();
            for (int k = 0; k < int(subjects.size()); ++k)
                row.scores << st.value(2 + k);
        }
    }

    QStringList columns{QStringLiteral("rowid"), QStringLiteral("[ID]")};
    for (const PaperSubject &s : subjects)
        columns << quoteName(s.name + QLatin1Char('1')) << quoteName(s.name + QLatin1Char('2')) << quoteName(s.name);
    for (const QString &f : student)
        columns << quoteName(f);
    columns << QStringLiteral("[cls]") << QStringLiteral("[num]") << QStringLiteral("[StName]");
    std::vector<QVariantList> rows =
        gDB.rows(QStringLiteral("SELECT %1 FROM [tABSR] WHERE ").arg(columns.join(QLatin1Char(','))) + scope.where
                     + QStringLiteral(" ORDER BY rowid"),
                 scope.params);

    // Every value is checked against its field here: the engine's own checks
    // of the wide rows would make it copy every page a statement touches.
    UncheckedWrites unchecked(gDB);
    RowWriter absrWriter(QStringLiteral("tABSR")), hsrWriter(QStringLiteral("tHSR"));
    const QStringList examFields{QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT"),
                                 QStringLiteral("Grade")};
    const QVariantList examValues{exam.year, exam.xueqi, exam.testt, int(exam.gcode)};
    const int firstStudent = 2 + 3 * int(subjects.size());
    const int who = firstStudent + int(student.size()); // class, number and name
    int withoutId = 0;
    QStringList above; // "3班 5号 张三 政治 120"
    QSet<QString> tooLong, refusedFields;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        progress.setValue(100.0 * double(i) / double(rows.size()));
        QVariantList &row = rows[i];
        // The sums into the two-paper row.
        QStringList sumFields;
        QVariantList sums;
        // A subject whose score, summed or stored, is above its full mark
        // stays as it is in both tables.
        std::vector<bool> aboveFullMark(subjects.size());
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const int at = 2 + 3 * int(k);
            const QString sum = abPaperSum(row[at].toString(), row[at + 1].toString());
            const QString score = sum.isEmpty() ? row[at + 2].toString() : sum;
            if (hasScore(score) && SubjectFullMarks::above(scoreValue(score), subjects[k].fullMark)) {
                aboveFullMark[k] = true;
                above << QStringLiteral("%1班 %2号 %3 %4 %5")
                             .arg(row[who].toString(), row[who + 1].toString(), row[who + 2].toString(),
                                  subjects[k].name, score);
                continue;
            }
            if (sum.isEmpty())
                continue; // neither paper: the score stays
            if (!fieldAccepts(subjects[k].sum, sum)) {
                tooLong << subjects[k].name;
                continue;
            }
            if (!row[at + 2].isNull() && row[at + 2].toString() == sum)
                continue;
            sumFields << subjects[k].name;
            sums << sum;
            row[at + 2] = sum;
        }
        if (!sumFields.isEmpty())
            absrWriter.update(row[0].toLongLong(), sumFields, sums);

        const qint64 id = row[1].toLongLong();
        if (row[1].isNull() || id <= 0) {
            ++withoutId;
            continue;
        }
        // The score row: the scores and student fields that hold a value.
        QStringList fields;
        QVariantList values;
        const auto found = scoreRowOf.find(id);
        QVariantList scores(int(subjects.size())); // the row's scores after this one
        if (found != scoreRowOf.end())
            scores = found->scores;
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const QVariant &score = row[2 + 3 * int(k) + 2];
            if (!hasScore(score) || aboveFullMark[k])
                continue;
            if (!fieldAccepts(subjects[k].score, score)) {
                tooLong << subjects[k].name;
                continue;
            }
            fields << subjects[k].name;
            values << score;
            if (scores[int(k)].isNull() || scores[int(k)].toString() != score.toString())
                ++out.changed;
            scores[int(k)] = score;
        }
        fields << QStringLiteral("ID");
        values << id;
        const auto rollRow = rollOf.constFind(id);
        const bool fromRoll = found == scoreRowOf.end() && rollRow != rollOf.constEnd();
        for (int f = 0; f < student.size(); ++f) {
            const QVariant &v = fromRoll ? (*rollRow)[f] : row[firstStudent + f];
            if (v.isNull() && !fromRoll)
                continue;
            if (!fieldAccepts(studentDefs[size_t(f)], v)) {
                refusedFields << student[f];
                continue;
            }
            fields << student[f];
            values << v;
        }
        fields << examFields;
        values << examValues;
        if (found != scoreRowOf.end()) {
            hsrWriter.update(found->rowid, fields, values);
            found->scores = scores;
        } else {
            scoreRowOf.insert(id, {hsrWriter.insert(fields, values), scores});
        }
    }
    if (withoutId > 0)
        notes << QStringLiteral("AB卷成绩表中有%1行没有学生ID，没有写入成绩表。").arg(withoutId);
    for (const QString &s : tooLong)
        notes << QStringLiteral("科目“%1”有两卷之和超过了成绩列的长度，这些成绩没有写入。").arg(s);
    for (const QString &f : refusedFields)
        notes << QStringLiteral("AB卷成绩表中有“%1”的值不能写入成绩表，这些值没有写入。").arg(f);
    if (!above.isEmpty()) {
        constexpr int kShown = 20;
        notes << QStringLiteral("以下%1个成绩大于科目的满分，没有写入成绩表，原来的成绩保持不变：").arg(above.size())
              << above.mid(0, kShown);
        if (above.size() > kShown)
            notes << QStringLiteral("……另有%1个未列出。").arg(above.size() - kShown);
    }
    progress.setValue(100);
    return out;
}
