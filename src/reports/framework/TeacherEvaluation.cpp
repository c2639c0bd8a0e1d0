/*
 * Keeps one scratch row per teacher and exam, turns its five measures into a weighted value, ranks
 * the values within a subject and reads them back. The steps build on each other: a PingGuRun
 * opens the transaction and empties the exam's rows, the measures are saved, each value is
 * computed, and ranking comes only after the last value, since it compares them all. Every step on
 * a teacher finds the row again by exam and name, so the same name must be passed throughout.
 * Results have to be read before finish(), which deletes them.
 */
#include "TeacherEvaluation.h"
#include "ReportError.h"

#include "StatsData.h"
#include "core/ExamRows.h"
#include "core/ScoreEngine.h"
#include "core/ScoreText.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <span>

namespace {

// Bracketed for pasting into SQL text; hasTable() below is given the bare name instead.
const QString kTable = QStringLiteral("[tePingGuBiao]");

// The rows of the exam: the exam key as every score table writes it.
ExamRows pingGuRows(const Exam &exam)
{
    return ExamRows(exam);
}

// The teacher's first row, -1 when there is none.
qint64 rowOf(const Exam &exam, const QString &teacher)
{
    // The subject takes no part in the lookup: saving the same name under another subject reuses
    // the row and overwrites its Subject.
    ExamRows rows = pingGuRows(exam);
    rows.and_(QStringLiteral("[Tename]=?"), {teacher});
    const QVariant r = gDB.scalar(QStringLiteral("SELECT rowid FROM ") + kTable + QStringLiteral(" WHERE ") + rows.where
                                      + QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                  rows.params);
    return r.isNull() ? -1 : r.toLongLong();
}

} // namespace

QString getPingGuItemField(const QString &caption)
{
    // The map is built once, on the first call. An unknown caption yields an empty string, which
    // calcPingGuZhi then fails to find among its fields and reports.
    static const QHash<QString, QString> fields = {
        {QStringLiteral("平均分"), QStringLiteral("PingJunFen")}, {QStringLiteral("优秀率"), QStringLiteral("Es")},
        {QStringLiteral("良好率"), QStringLiteral("Liang")},      {QStringLiteral("及格率"), QStringLiteral("Jige")},
        {QStringLiteral("低分率"), QStringLiteral("Lows")},
    };
    return fields.value(caption);
}

namespace {

// Stores the measures of the items given (1 to 5; another number adds
// nothing) in the teacher's row, made when missing, in one write.
void saveItems(const Exam &exam, const QString &teacher, std::span<const std::pair<int, float>> items,
               const QString &subject)
{
    // Rows are found by the name given: an empty one would join every
    // teacher without a name into one row.
    if (teacher.trimmed().isEmpty())
        throw ReportError(QStringLiteral("教师姓名为空，无法保存评估项目"));
    // Indexed by item - 1, so the order is part of the item numbering: item 4 writes Jige.
    static const char *const itemFields[] = {"PingJunFen", "Es", "Liang", "Jige", "Lows"};
    stats::ScratchWrite scratch;
    // PingGuRun already holds a transaction on gDB while a run saves, so this one joins it; insert
    // and update belong together either way.
    Transaction t(gDB, Transaction::Join);
    qint64 rowid = rowOf(exam, teacher);
    // The new row carries only name and grade; the update below fills in the rest of the exam key,
    // which later lookups need to find it.
    if (rowid < 0) {
        gDB.exec(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral("([Tename],[Grade]) VALUES (?,?)"),
                 {teacher, int(exam.gcode)});
        rowid = gDB.lastInsertRowid();
    }
    // Placeholders are positional, so each piece added to set needs its value appended at the same
    // moment, and rowid must come last for the WHERE. With only a subject and item 2 given, set
    // ends as [Tename],[Grade],[Subject],[Es] and values holds five entries.
    QString set = QStringLiteral("[Tename]=?,[Grade]=?");
    QVariantList values = {teacher, int(exam.gcode)};
    const QPair<const char *, QString> texts[] = {
        {"Year", exam.year}, {"XueQi", exam.xueqi}, {"testt", exam.testt}, {"Subject", subject}};
    // An empty text is left out of the update, so the column keeps what it held instead of being
    // blanked.
    for (const auto &[field, text] : texts)
        if (!text.isEmpty()) {
            set += QStringLiteral(",[%1]=?").arg(QLatin1String(field));
            values << text;
        }
    for (const auto &[item, value] : items)
        if (item >= 1 && item <= 5) {
            set += QStringLiteral(",[%1]=?").arg(QLatin1String(itemFields[item - 1]));
            values << double(value);
        }
    values << rowid;
    gDB.exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET ") + set + QStringLiteral(" WHERE rowid=?"), values);
    t.commit();
}

} // namespace

void saveTePingGuItem(const Exam &exam, const QString &teacher, float value, int item, const QString &subject)
{
    const std::pair<int, float> one[] = {{item, value}};
    saveItems(exam, teacher, one, subject);
}

void saveTePingGuItems(const Exam &exam, const QString &teacher, const std::array<float, 5> &measures,
                       const QString &subject)
{
    // Array position 0 becomes item 1, the average, and position 4 becomes item 5.
    std::array<std::pair<int, float>, 5> items;
    for (size_t i = 0; i < items.size(); ++i)
        items[i] = {int(i) + 1, measures[i]};
    saveItems(exam, teacher, items, subject);
}

void calcPingGuZhi(const Exam &exam, const QString &teacher, const QVector<PingGuRow> &rows)
{
    stats::ScratchWrite scratch;
    const qint64 rowid = rowOf(exam, teacher);
    if (rowid < 0)
        return;
    const auto measures = gDB.rows(QStringLiteral("SELECT [PingJunFen],[Es],[Liang],[Jige],[Lows] FROM ") + kTable
                                       + QStringLiteral(" WHERE rowid=?"),
                                   {rowid});
    // Example: an average of 80 with 乘 and weight 0.5 adds 40, then a rate of 0.25 with 减 and
    // weight 10 adds 9.75, giving 49.75.
    float sum = 0;
    for (const PingGuRow &row : rows) {
        // Must stay in the order of the SELECT list above, because the position found here picks
        // the measure out of the fetched row.
        static const QStringList fields = {QStringLiteral("PingJunFen"), QStringLiteral("Es"), QStringLiteral("Liang"),
                                           QStringLiteral("Jige"), QStringLiteral("Lows")};
        const int item = int(fields.indexOf(getPingGuItemField(row.item)));
        // Tested before the operator, so an unknown caption is an error even in a row whose
        // operator would be skipped.
        if (item < 0)
            throw ReportError(QStringLiteral("评估项目“%1”不存在，应为平均分、优秀率、良好率、及格率或低分率").arg(row.item));
        const QVariant stored = measures.front()[item];
        // A measure never stored counts as 0: 加 and 减 then add the weight itself, 乘 adds 0 and 除
        // adds nothing.
        const float v = stored.isNull() ? 0.0f : float(stored.toDouble());
        enum { Add, Subtract, Multiply, Divide, None } op = None;
        if (row.op == QStringLiteral("加"))
            op = Add;
        else if (row.op == QStringLiteral("减"))
            op = Subtract;
        else if (row.op == QStringLiteral("乘"))
            op = Multiply;
        else if (row.op == QStringLiteral("除"))
            op = Divide;
        // A row without a known operator is passed over before its weight is looked at, so that
        // weight may be any text.
        if (op == None)
            continue;
        if (!isNumericText(row.weight))
            throw ReportError(QStringLiteral("“%1”的权重“%2”不是数字").arg(row.item, row.weight));
        const float w = float(scoreValue(row.weight));
        switch (op) {
        case Add: sum += v + w; break;
        case Subtract: sum += w - v; break;
        case Multiply: sum += v * w; break;
        case Divide:
            // A measure of 0 (or below) divides nothing.
            if (v > 0)
                sum += w / v;
            break;
        case None: break;
        }
    }
    // Written even when no row added a term; the value is then 0 rather than Null, and is ranked
    // as a value.
    gDB.exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET [PingGuZhi]=? WHERE rowid=?"), {double(sum), rowid});
}

void rankPingGuZhi(const Exam &exam, const QString &subject)
{
    stats::ScratchWrite scratch;
    ExamRows rows = pingGuRows(exam);
    rows.and_(QStringLiteral("[Subject]=?"), {subject});
    // In the order the rows were stored, so that equal values keep it and a
    // run repeats; a row without a value is numbered after every value.
    const auto found = gDB.rows(QStringLiteral("SELECT rowid,[PingGuZhi] FROM ") + kTable + QStringLiteral(" WHERE ")
                                    + rows.where + QStringLiteral(" ORDER BY rowid"),
                                rows.params);
    // values, ranks and found run in parallel, so a row without a value keeps its place as an
    // empty entry.
    std::vector<std::optional<float>> values;
    values.reserve(found.size());
    for (const QVariantList &r : found)
        values.push_back(r[1].isNull() ? std::nullopt : std::optional<float>(r[1].toFloat()));
    // Stored values 80, Null, 90, 80 get ranks 2, 4, 1, 3. Each result is dereferenced below,
    // which relies on the empty entries being numbered too.
    const auto ranks = rankValues(values, RankStyle::Sequential, false, true);
    Transaction t(gDB, Transaction::Join);
    // One prepared statement serves all rows and is reset before each new binding.
    Statement update(gDB, QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET [Mingci]=? WHERE rowid=?"));
    for (size_t i = 0; i < found.size(); ++i) {
        update.reset();
        update.bindAll({*ranks[i], found[i][0]});
        update.step();
    }
    t.commit();
}

void getPingGuZhiAndMingci(const Exam &exam, const QString &teacher, float &value, qint32 &rank)
{
    // Set before the lookup, so the caller reads 0 and 0 on the early return and for a Null
    // column.
    value = 0;
    rank = 0;
    const qint64 rowid = rowOf(exam, teacher);
    if (rowid < 0)
        return;
    const auto r = gDB.rows(QStringLiteral("SELECT [PingGuZhi],[Mingci] FROM ") + kTable + QStringLiteral(" WHERE rowid=?"),
                            {rowid});
    if (!r.front()[0].isNull())
        value = float(r.front()[0].toDouble());
    if (!r.front()[1].isNull())
        rank = qint32(r.front()[1].toLongLong());
}

void clearTePingGuBiao(const Exam &exam)
{
    stats::ScratchWrite scratch;
    const ExamRows rows = pingGuRows(exam);
    gDB.exec(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE ") + rows.where, rows.params);
}

void ensureTePingGuBiao()
{
    // Older databases never got the table: no upgrade step adds it.
    if (!gDB.hasTable(QStringLiteral("tePingGuBiao")))
        gDB.createTable(ScoreSchema::tePingGuBiao());
}

// The transaction opens in the initializer list, ahead of the body, so creating the table and
// clearing old rows are also undone when the run fails.
PingGuRun::PingGuRun(const Exam &exam) : m_exam(exam), m_transaction(std::make_unique<Transaction>(gDB))
{
    ensureTePingGuBiao();
    clearTePingGuBiao(m_exam);
}

PingGuRun::~PingGuRun() = default; // the transaction rolls back unless committed

void PingGuRun::finish()
{
    // Clearing before the commit means a finished run leaves no rows of this exam behind.
    clearTePingGuBiao(m_exam);
    m_transaction->commit();
}
