#include "TwoPaperTotals.h"

#include "core/ExamRows.h"
#include "core/ScoreText.h"
#include "core/StudentFields.h"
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

QStringList syncAbToThsr(const Exam &exam, const Progress &progress)
{
    QStringList notes;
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
        subjects.push_back({name, *absr.field(name), *hsr.field(name)});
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
    // The score rows of the exam by student, the first of each.
    QHash<qint64, qint64> scoreRowOf;
    {
        Statement st(gDB, QStringLiteral("SELECT rowid,[ID] FROM [tHSR] WHERE ") + scope.where
                              + QStringLiteral(" AND [ID] IS NOT NULL ORDER BY rowid"));
        st.bindAll(scope.params);
        while (st.step())
            if (!scoreRowOf.contains(st.value(1).toLongLong()))
                scoreRowOf.insert(st.value(1).toLongLong(), st.value(0).toLongLong());
    }

    QStringList columns{QStringLiteral("rowid"), QStringLiteral("[ID]")};
    for (const PaperSubject &s : subjects)
        columns << quoteName(s.name + QLatin1Char('1')) << quoteName(s.name + QLatin1Char('2')) << quoteName(s.name);
    for (const QString &f : student)
        columns << quoteName(f);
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
    int withoutId = 0;
    QSet<QString> tooLong, refusedFields;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        progress.setValue(100.0 * double(i) / double(rows.size()));
        QVariantList &row = rows[i];
        // The sums into the two-paper row.
        QStringList sumFields;
        QVariantList sums;
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const int at = 2 + 3 * int(k);
            const QString sum = abPaperSum(row[at].toString(), row[at + 1].toString());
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
        for (std::size_t k = 0; k < subjects.size(); ++k) {
            const QVariant &score = row[2 + 3 * int(k) + 2];
            if (!hasScore(score))
                continue;
            if (!fieldAccepts(subjects[k].score, score)) {
                tooLong << subjects[k].name;
                continue;
            }
            fields << subjects[k].name;
            values << score;
        }
        fields << QStringLiteral("ID");
        values << id;
        const auto found = scoreRowOf.constFind(id);
        const auto rollRow = rollOf.constFind(id);
        const bool fromRoll = found == scoreRowOf.constEnd() && rollRow != rollOf.constEnd();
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
        if (found != scoreRowOf.constEnd())
            hsrWriter.update(*found, fields, values);
        else
            scoreRowOf.insert(id, hsrWriter.insert(fields, values));
    }
    if (withoutId > 0)
        notes << QStringLiteral("AB卷成绩表中有%1行没有学生ID，没有写入成绩表。").arg(withoutId);
    for (const QString &s : tooLong)
        notes << QStringLiteral("科目“%1”有两卷之和超过了成绩列的长度，这些成绩没有写入。").arg(s);
    for (const QString &f : refusedFields)
        notes << QStringLiteral("AB卷成绩表中有“%1”的值不能写入成绩表，这些值没有写入。").arg(f);
    progress.setValue(100);
    return notes;
}
