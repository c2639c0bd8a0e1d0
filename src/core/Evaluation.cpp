/*
 * Builds the rows of a target exam anew from the class roll and fills its composite subjects with
 * weighted sums of scores from up to four source exams. calcZongPing checks the sources and turns
 * failures into a message, while evaluate reads weights and source scores, deletes the target's
 * rows, inserts the roll's named students and writes the sums. Students are matched between exams
 * by ID, and scores by their position in the list of composite columns. Deleting, inserting and
 * updating share one transaction, so a failure leaves the old rows in place.
 */
#include "Evaluation.h"
#include "ExamKey.h"
#include "ExamRows.h"
#include "ScoreArithmetic.h"
#include "ScoreText.h"
#include "Totals.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QHash>

#include <optional>
#include <vector>

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One filled part is enough; only a source with both parts empty is unused.
bool chosen(const std::array<QString, 2> &source)
{
    return !source[0].isEmpty() || !source[1].isEmpty();
}

// A composite subject with its score column and its weight per source.
struct Composite {
    const FieldDef *column = nullptr; // null: no column, nothing written
    // In percent, by the position of the source exam: a weight of 40 makes a score of 90 count 36.
    float weight[4] = {0, 0, 0, 0};
};

// The scores of the composite subjects in one source exam, by student ID;
// the first row of a student counts.
using SourceScores = QHash<qint64, QVariantList>;

// The scores of a student stand in the order of columns, which evaluate relies on when it reads
// them by position. An unused source gives an empty result, so no student is found in it.
SourceScores readSource(const QString &year, const QString &grade, const std::array<QString, 2> &source,
                        const QStringList &columns)
{
    SourceScores out;
    if (!chosen(source) || columns.isEmpty())
        return out;
    ExamRows rows(Exam::of(year, source[0], source[1], grade));
    QString list;
    for (const QString &c : columns)
        list += QLatin1Char(',') + quoteName(c);
    // The order by rowid settles which of a student's rows is the first.
    Statement select(gDB, QStringLiteral("SELECT [ID]") + list + QStringLiteral(" FROM [tHSR] WHERE ") + rows.where
                              + QStringLiteral(" ORDER BY rowid"));
    select.bindAll(rows.params);
    while (select.step()) {
        const QVariant id = select.value(0);
        if (id.isNull() || out.contains(id.toLongLong()))
            continue;
        QVariantList scores;
        for (int i = 0; i < columns.size(); ++i)
            scores << select.value(i + 1);
        out.insert(id.toLongLong(), scores);
    }
    return out;
}

// The number 0 is filled, since its text is not empty.
bool filled(const QVariant &v)
{
    return !v.isNull() && !v.toString().isEmpty();
}

void evaluate(const Exam &exam, const ZongPingSources &sources, const Progress &progress)
{
    const QString &year = exam.year, &xueqi = exam.xueqi, &testt = exam.testt, &grade = exam.grade;
    const qint16 gcode = exam.gcode;
    QStringList list;
    getHeChengSubs(year, grade, list);

    const TableDef hsr = gDB.tableDef(QStringLiteral("tHSR"));
    // The order must match the SELECT on tXNCN below, because values and defaults are paired by
    // position.
    static const char *const copied[] = {"ID", "StName", "StCode", "zkh", "bmh", "Grade",
                                         "cls", "num",    "StSex",  "benxiao"};
    QStringList needed;
    for (const char *name : copied)
        needed << QString::fromUtf8(name);
    needed << QStringLiteral("Year") << QStringLiteral("XueQi") << QStringLiteral("TestT");
    // The field lookups further down rely on these columns, so the check stands before them and
    // before the first deletion.
    requireColumns(hsr.name, needed);
    std::vector<Composite> composites;
    QStringList columns; // the composite columns that exist, once each
    for (const QString &s : list) {
        Composite c;
        // The list can hold empty names, which get no column here.
        c.column = s.isEmpty() ? nullptr : hsr.field(s);
        if (c.column && columns.contains(c.column->name, Qt::CaseInsensitive))
            c.column = nullptr; // a subject listed twice is written once
        if (c.column) {
            columns << c.column->name;
            for (int k = 0; k < 4; ++k)
                c.weight[k] = getSubBLInZP(year, grade, s, k);
        }
        // A composite without a column is kept: the loop below writes nothing for it but still
        // counts it as a step of the progress.
        composites.push_back(c);
    }
    // Index k here, in weight and in found means the same source exam.
    std::vector<SourceScores> sourceScores;
    for (const auto &source : sources)
        sourceScores.push_back(readSource(year, grade, source, columns));

    ExamRows target(exam);
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tHSR] WHERE ") + target.where, target.params);

    // The target holds exactly the named students of the roll; a field the
    // roll leaves empty keeps the score table's default.
    QStringList insertColumns;
    QVariantList defaults;
    for (const char *name : copied) {
        const FieldDef *f = hsr.field(QString::fromUtf8(name));
        insertColumns << quoteName(f->name);
        defaults << f->defaultValue;
    }
    const QVariant keys[3] = {year, xueqi, testt};
    for (const char *name : {"Year", "XueQi", "TestT"}) {
        const FieldDef *f = hsr.field(QString::fromUtf8(name));
        insertColumns << quoteName(f->name);
        defaults << f->defaultValue;
    }
    const auto roll = gDB.rows(QStringLiteral("SELECT [ID],[StName],[StCode],[zkh],[bmh],[Grade],[cls],[num],"
                                              "[StSex],[benxiao] FROM [tXNCN] WHERE [year]=? AND [grade]=? "
                                              "ORDER BY rowid"),
                               {year, int(gcode)});
    {
        const QStringList marks(insertColumns.size(), QStringLiteral("?"));
        Statement insert(gDB, QStringLiteral("INSERT INTO [tHSR] (") + insertColumns.join(QLatin1Char(','))
                                  + QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        const double n = double(roll.size());
        for (size_t i = 0; i < roll.size(); ++i) {
            const QVariantList &r = roll[i];
            // Column 1 of the roll row is StName; a row without a name gets no score row.
            if (filled(r[1])) {
                for (int c = 0; c < r.size(); ++c)
                    insert.bind(c + 1, filled(r[c]) ? r[c] : defaults[c]);
                // The roll row has ten values, so the three keys are bound as parameters 11 to 13
                // and their defaults are found at 10 to 12.
                for (int c = 0; c < 3; ++c)
                    insert.bind(int(r.size()) + c + 1, keys[c].toString().isEmpty() ? defaults[r.size() + c] : keys[c]);
                insert.step();
                insert.reset();
            }
            // This part covers 0 to 10 of the progress: with four roll rows the last one reports 3
            // * 10 / 5 = 6.
            progress.setValue(double(float(double(i) * 10 / (n + 1))));
        }
    }

    struct Written {
        qint64 rowid;
        QVariantList values; // per composite column, Null for a blank
    };
    std::vector<Written> results;
    {
        Statement select(gDB, QStringLiteral("SELECT rowid,[ID] FROM [tHSR] WHERE ") + target.where
                                  + QStringLiteral(" ORDER BY rowid"));
        select.bindAll(target.params);
        std::vector<std::pair<qint64, QVariant>> targetRows;
        while (select.step())
            targetRows.emplace_back(select.value(0).toLongLong(), select.value(1));
        const double total = double(targetRows.size()) * double(composites.size());
        qint64 c = 0;
        for (const auto &[rowid, id] : targetRows) {
            std::array<const QVariantList *, 4> found{};
            for (size_t k = 0; k < 4; ++k) {
                // A row without an ID matches no source. The pointers kept in found stay valid
                // because sourceScores is not changed any more.
                const auto it = id.isNull() ? sourceScores[k].cend() : sourceScores[k].constFind(id.toLongLong());
                found[k] = it == sourceScores[k].cend() ? nullptr : &it.value();
            }
            Written w{rowid, {}};
            // Counts only the composites that have a column, so it matches the positions in
            // columns and in the source scores.
            int column = 0;
            for (const Composite &comp : composites) {
                // Covers 10 to 100: two rows and three composites make a total of 6, and step 3
                // reports 3 * 90 / 7 + 10, about 48.6.
                progress.setValue(double(float(double(c) * 90 / (total + 1) + 10)));
                ++c;
                if (!comp.column)
                    continue;
                float sum = 0;
                bool any = false;
                for (size_t k = 0; k < 4; ++k) {
                    if (!found[k])
                        continue;
                    const QVariant score = found[k]->at(column);
                    if (!hasScore(score))
                        continue;
                    // A text that is not a number (缺考) is there but adds nothing;
                    // "１２" is 12 here as in its total.
                    any = true;
                    // Scores of 90 and 80 with weights 40 and 60 give 36 + 48 = 84. A missing
                    // source is not made up for: with the first score alone the result is 36.
                    if (const std::optional<double> v = wholeScore(score.toString()))
                        sum = float(*v * double(comp.weight[k]) * 0.01 + double(sum));
                }
                // Null means that no source had a score; a student with only non-numeric entries
                // gets the text for a sum of 0.
                w.values << (any ? QVariant(computedScoreText(sum, *comp.column)) : QVariant());
                ++column;
            }
            results.push_back(std::move(w));
        }
    }
    // Without a composite column the SET list would be empty, so the inserted rows stay as they
    // are.
    if (!columns.isEmpty() && !results.empty()) {
        UncheckedWrites unchecked(gDB); // every text was checked against its column above
        QStringList sets;
        for (const QString &col : columns)
            sets << quoteName(col) + QStringLiteral("=?");
        Statement update(gDB, QStringLiteral("UPDATE [tHSR] SET ") + sets.join(QLatin1Char(','))
                                  + QStringLiteral(" WHERE rowid=?"));
        for (const Written &w : results) {
            int p = 1;
            for (const QVariant &v : w.values)
                update.bind(p++, v);
            // The loop has moved p past the score values to the last question mark, the rowid:
            // with two columns it is 3.
            update.bind(p, w.rowid);
            update.step();
            update.reset();
        }
    }
    progress.setValue(100);
    t.commit();
}

} // namespace

// Replaces the list and leaves at least one entry in it. Empty names are skipped and the others
// move up, so the rows A, empty, B give A, B and an empty string; no rows give one empty string.
// Callers have to expect such entries.
void getHeChengSubs(const QString &year, const QString &grade, QStringList &subjects)
{
    const auto rows = gDB.rows(QStringLiteral("SELECT [Sub] FROM [TSubBLInZP] WHERE [blnHeCheng]=? AND [year]=? "
                                              "AND [grade]=? ORDER BY rowid"),
                               {1, year, int(getGcode(grade))});
    subjects = QStringList(qMax<qsizetype>(1, qsizetype(rows.size())), QString());
    int next = 0;
    for (const QVariantList &r : rows) {
        const QString sub = r.value(0).toString();
        if (!sub.isEmpty())
            subjects[next++] = sub;
    }
}

// Only an AppError becomes a false result with its message; other exceptions pass through. The
// error pointer may be null, and the reason is then dropped.
bool calcZongPing(const Exam &exam, const ZongPingSources &sources, const Progress &progress, QString *error)
{
    const QString &xueqi = exam.xueqi, &testt = exam.testt;
    for (const auto &source : sources) {
        // Its scores would be thrown away before they are read.
        if (chosen(source) && sameText(source[0], xueqi) && sameText(source[1], testt)) {
            if (error)
                *error = QStringLiteral("总评的目标考试“%1 %2”不能同时作为它的来源考试").arg(xueqi, testt);
            return false;
        }
    }
    try {
        evaluate(exam, sources, progress);
    } catch (const AppError &e) {
        // By now the transaction in evaluate has ended without a commit. The progress goes back to
        // 0 here just as it does after success.
        progress.setValue(0);
        if (error)
            *error = e.message();
        return false;
    }
    progress.setValue(0);
    return true;
}
