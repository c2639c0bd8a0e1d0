/*
 * Checks score cells against full marks and writes table rows through prepared statements.
 * FullMarkCheck::keeps decides whether a stored score stays, remembering the value of each text
 * and the mark of each column. TableWriter's insert and update fetch the statement for their mask,
 * bind the masked values and run it. Parameter numbers agree because building and binding both
 * walk the mask through forEachField.
 */
#include "ImportFields.h"

#include "ExchangeError.h"

#include "core/ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Schema.h"

namespace importrows {

QString rowKeyOf(const QString &table)
{
    const TableDef def = gDB.tableDef(table);
    for (const char *name : {"rowid", "_rowid_", "oid"})
        if (!def.field(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    throw ExchangeError(QStringLiteral("数据表%1中有名为rowid、_rowid_和oid的字段，成绩无法导入。").arg(table));
}

QString fieldName(int field)
{
    static const char *const fixed[] = {"ID", "Year", "XueQi", "TestT", "Grade"};
    if (field < kStudent)
        return QString::fromLatin1(fixed[field]);
    if (field < Jisu)
        return QString::fromLatin1(kStudentFields[size_t(field - kStudent)]);
    return field == Jisu ? QStringLiteral("jisu") : QStringLiteral("xpAddress");
}

QStringList fieldNames(const ScoreSheet &sheet)
{
    QStringList names;
    for (int f = 0; f < kFieldCount; ++f)
        names << fieldName(f);
    for (const ScoreColumn &c : sheet.columns)
        names << c.subject;
    return names;
}

QString storedScoreList(const ScoreSheet &sheet, bool ScoreColumn::*in)
{
    QString list;
    // With two columns of which the table lacks the second, this gives a comma, the quoted name,
    // then ",NULL": result positions stay the same whatever the table holds.
    for (const ScoreColumn &c : sheet.columns)
        list += QLatin1Char(',') + (c.*in ? quoteName(c.subject) : QStringLiteral("NULL"));
    return list;
}

bool FullMarkCheck::keeps(const ScoreColumn &column, const QString &score, int row, ImportResult &report)
{
    if (score.isNull() || !column.inHsr)
        return false;
    auto value = m_values.find(score);
    // A text whose stored form is empty is remembered as having no value, so it is neither
    // compared with a mark nor converted again.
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

float FullMarkCheck::fullMark(const ScoreColumn &column)
{
    // Column 9 grows the vector to 10 entries. This comes before the reference is taken, since
    // growing may move the entries. Marks are kept by column number, so one object must not serve
    // sheets with different columns.
    if (m_fullMarks.size() <= size_t(column.col))
        m_fullMarks.resize(size_t(column.col) + 1);
    std::optional<float> &mark = m_fullMarks[size_t(column.col)];
    if (!mark)
        mark = m_marks.fullMark(column.subject);
    return *mark;
}

qint64 TableWriter::insert(Mask mask, const std::vector<Value> &values)
{
    Statement &st = statement(false, mask);
    bindFields(st, mask, values);
    run(st);
    return gDB.lastInsertRowid();
}

void TableWriter::update(qint64 rowid, Mask mask, const std::vector<Value> &values)
{
    Statement &st = statement(true, mask);
    // bindFields returns the number after the last field, where statement() put the row key: three
    // fields take 1 to 3, the key 4.
    st.bindInt(bindFields(st, mask, values), rowid);
    run(st);
}

Statement &TableWriter::statement(bool update, Mask mask)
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
    // Fields A and B update as SET A=?1,B=?2 with the key as ?3 and NOT (A IS ?1 AND B IS ?2),
    // each collated BINARY. With = instead of IS, a stored null could make the condition null and
    // leave a new score unwritten. The mask needs at least one field, or the SQL is malformed.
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

int TableWriter::bindFields(Statement &st, Mask mask, const std::vector<Value> &values)
{
    // The statement may have run for an earlier row, and SQLite refuses new bindings until it is
    // reset.
    st.reset();
    int next = 1;
    forEachField(mask, [&](int f, int at) {
        values[size_t(f)].bind(st, at);
        next = at + 1;
    });
    return next;
}

void TableWriter::run(Statement &st)
{
    while (st.step()) {
    }
}

} // namespace importrows
