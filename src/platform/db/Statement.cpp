/*
 * Prepares one SQL statement, binds values to its parameters, steps it and reads the columns of
 * the current row. For a statement that writes, the constructor also fetches the rules of its
 * parameters from the database, and the bind methods use them to round, convert or refuse numbers
 * before the engine sees them. Writes pass from step() to stepWrite(), with the database's own
 * checks before and after, while reads go straight to the engine. Binding, stepping and resetting
 * throw once the database's generation differs from the one noted at construction. Parameters
 * count from 1, columns from 0.
 */
#include "Database.h"
#include "EngineErrors.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <cmath>

// The way through float drops the digits single precision cannot hold: 0.1 comes back as about
// 0.100000001490116. Writing and reading both use this, so the two sides compare equal.
double toSingle(double v)
{
    return double(float(v));
}

// Rounds to the nearest whole number, an exact half to the even neighbour: 2.5 gives 2 *
// round(1.25) = 2, 3.5 gives 2 * round(1.75) = 4, and 2.6 takes the plain rounding to 3.
double toWhole(double v)
{
    const double r = std::round(v); // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return 2.0 * std::round(v / 2.0);
    return r;
}

namespace {

// Bool is left out on purpose of the callers: both bind() and bindNumber() turn it into 0 or 1 in
// a branch of their own.
bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

// Binds the number d to a number field as that field stores it.
int bindNumberAs(sqlite3_stmt *stmt, int index, double d, const Statement::BindRule &rule)
{
    switch (rule.kind) {
    case Statement::BindKind::Single:
        d = toSingle(d);
        break;
    case Statement::BindKind::Whole:
        d = toWhole(d);
        // Whole numbers in range bind as such; the field's range check
        // refuses the others.
        if (std::fabs(d) < 9.0e18)
            return sqlite3_bind_int64(stmt, index, qint64(d));
        break;
    default:
        break;
    }
    // Infinity and NaN end here, also for a Whole field, since neither passes the comparison with
    // 9.0e18. SQLite would store a NaN as Null without a word.
    if (!std::isfinite(d))
        throw DbError(QStringLiteral("字段“%1”的数值超出范围").arg(rule.field));
    return sqlite3_bind_double(stmt, index, d);
}

// Binds v to a number field as that field stores it (Statement's rules).
int bindNumber(sqlite3_stmt *stmt, int index, const QVariant &v, const Statement::BindRule &rule)
{
    const int type = v.typeId();
    // An integer for a whole-number field skips the double, which cannot hold every integer above
    // 2^53 exactly.
    if (rule.kind == Statement::BindKind::Whole && isIntegerType(type))
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    double d = 0;
    if (isIntegerType(type)) {
        d = double(v.toLongLong());
    } else if (type == QMetaType::Bool) {
        d = v.toBool() ? 1 : 0;
    } else if (type == QMetaType::Double || type == QMetaType::Float) {
        d = v.toDouble();
    } else {
        const QString text = v.toString().trimmed();
        // A text that is empty or only blanks clears the number field instead of being refused.
        if (text.isEmpty())
            return sqlite3_bind_null(stmt, index);
        bool ok = false;
        d = text.toDouble(&ok);
        if (!ok && std::isinf(d)) // a number past any field's range
            throw DbError(QStringLiteral("字段“%1”的数值超出范围").arg(rule.field));
        if (!ok)
            throw DbError(QStringLiteral("字段“%1”只接受数值，“%2”不是数值").arg(rule.field, text));
    }
    return bindNumberAs(stmt, index, d, rule);
}

// Puts text into out as UTF-8, reusing out's memory. A lone surrogate
// becomes '?', as QString::toUtf8() makes it.
void putUtf8(std::string &out, QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *p = text.utf16();
    // Three bytes for each UTF-16 unit is the most that can be needed: a surrogate pair takes four
    // bytes, but for two units. The loop can therefore write without checking the space left.
    out.resize(size_t(n) * 3);
    char *o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i];
        if (c < 0x80) {
            *o++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
                // Moves i onto the low half as well, so that the loop does not meet it again as a
                // lone surrogate.
                c = QChar::surrogateToUcs4(char16_t(c), p[++i]);
                *o++ = char(0xF0 | (c >> 18));
                *o++ = char(0x80 | ((c >> 12) & 0x3F));
                *o++ = char(0x80 | ((c >> 6) & 0x3F));
                *o++ = char(0x80 | (c & 0x3F));
                continue;
            }
            *o++ = '?';
            continue;
        }
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    // Cuts the string from the worst case down to the bytes written; bindText() passes its size to
    // the engine as the length.
    out.resize(size_t(o - out.data()));
}

} // namespace

// ---------------------------------------------------------------- Statement

Statement::Statement(const Database &db, const QString &sql)
    : m_db(db), m_sql(sql), m_generation(db.generation())
{
    if (!db.handle())
        throw DbError(QStringLiteral("数据库未打开"));
    db.beforeStatement();
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK)
        db.fail(sql);
    // SQLite prepares a text of only blanks or comments without an error but yields no statement.
    if (!m_stmt)
        throw DbError(QStringLiteral("空的SQL语句"));
    // Both flags are settled here once and handed to writeNeedsOwnUnit() at each start of a write
    // in step().
    m_mayInsert = !sqlite3_stmt_readonly(m_stmt) && Database::mayInsert(utf8.constData());
    m_changesFile = !sqlite3_stmt_readonly(m_stmt) && Database::changesFile(utf8.constData());
    // A statement that only reads keeps m_rules empty, so a number compared in a query is bound as
    // given, without rounding.
    if (!sqlite3_stmt_readonly(m_stmt) && sqlite3_bind_parameter_count(m_stmt) > 0) {
        try {
            m_rules = db.bindRules(sql);
        } catch (...) {
            // The destructor does not run for an object whose constructor throws, so the prepared
            // statement must be released here.
            sqlite3_finalize(m_stmt);
            throw;
        }
    }
}

Statement::~Statement()
{
    // Runs before the members are destroyed, so the buffers in m_texts, which the engine points
    // into, are still there while it lets go of the statement.
    sqlite3_finalize(m_stmt);
}

void Statement::requireCurrent() const
{
    if (m_generation != m_db.generation())
        throw DbError(QStringLiteral("数据库已经关闭或者换成了另一个文件，这条语句不能再执行"));
}

void Statement::bind(int index, const QVariant &v)
{
    requireCurrent();
    int rc = SQLITE_OK;
    // Null is tested before the rules, so it reaches a number field as Null and not as 0.
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (index >= 1 && size_t(index) <= m_rules.size()
               && m_rules[size_t(index - 1)].kind != BindKind::Plain) {
        rc = bindNumber(m_stmt, index, v, m_rules[size_t(index - 1)]);
    } else if (isIntegerType(v.typeId())) {
        rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QByteArray s = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8();
            // The bytes die with this block, so SQLITE_TRANSIENT makes the engine take its own
            // copy; the same holds for the other cases that bind text or bytes.
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate: {
            const QByteArray s = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray s = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        m_db.fail(m_sql);
}

// Gives null for a plain parameter, for an index out of range and for a statement without rules,
// so the callers need to test only the pointer.
const Statement::BindRule *Statement::ruleOf(int index) const
{
    if (index >= 1 && size_t(index) <= m_rules.size() && m_rules[size_t(index - 1)].kind != BindKind::Plain)
        return &m_rules[size_t(index - 1)];
    return nullptr;
}

void Statement::bindNull(int index)
{
    requireCurrent();
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK)
        m_db.fail(m_sql);
}

void Statement::bindInt(int index, qint64 value)
{
    requireCurrent();
    const BindRule *rule = ruleOf(index);
    // Only a rule other than Whole takes the way through double. In a Single field 16777217 is
    // thus stored as 16777216, while whole-number and plain parameters keep all 64 bits.
    const int rc = rule && rule->kind != BindKind::Whole ? bindNumberAs(m_stmt, index, double(value), *rule)
                                                         : sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_db.fail(m_sql);
}

void Statement::bindDouble(int index, double value)
{
    requireCurrent();
    const BindRule *rule = ruleOf(index);
    const int rc = rule ? bindNumberAs(m_stmt, index, value, *rule) : sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_db.fail(m_sql);
}

void Statement::bindText(int index, QStringView text)
{
    requireCurrent();
    int rc = SQLITE_OK;
    if (const BindRule *rule = ruleOf(index)) {
        // A number field: read as bind() reads a text, refused when no number.
        rc = bindNumber(m_stmt, index, QVariant(text.toString()), *rule);
    } else if (index >= 1 && index <= sqlite3_bind_parameter_count(m_stmt)) {
        // Sized once: a short text lives inside its string, which must not move.
        if (m_texts.empty())
            m_texts.resize(size_t(sqlite3_bind_parameter_count(m_stmt)));
        // Each parameter has its own buffer, because SQLITE_STATIC leaves the engine reading from
        // it when the statement is stepped. An empty text without a number rule is bound as an
        // empty text, not as Null.
        std::string &buffer = m_texts[size_t(index - 1)];
        putUtf8(buffer, text);
        // The buffer stays as it is until this parameter is bound again.
        rc = sqlite3_bind_text(m_stmt, index, buffer.data(), int(buffer.size()), SQLITE_STATIC);
    } else {
        rc = sqlite3_bind_null(m_stmt, index); // the engine names the fault
    }
    if (rc != SQLITE_OK)
        m_db.fail(m_sql);
}

void Statement::bindAll(const QVariantList &values)
{
    // SQLite treats a parameter never bound as Null, and one bound before keeps its old value, so
    // a list that is too short would otherwise write wrong rows silently.
    if (values.size() != sqlite3_bind_parameter_count(m_stmt))
        throw DbError(QStringLiteral("参数个数不符（需要 %1 个，给了 %2 个）：%3")
                          .arg(sqlite3_bind_parameter_count(m_stmt))
                          .arg(values.size())
                          .arg(m_sql));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

bool Statement::step()
{
    requireCurrent();
    // Inside a guarded unit that the engine has already rolled back, a write
    // would land on its own, outside the unit: refuse it.
    if (!sqlite3_stmt_readonly(m_stmt)) {
        // A write prepared earlier runs under the guard as it stands now
        // (another copy may have moved a row since); a changed guard makes
        // the engine prepare it again.
        if (!sqlite3_stmt_busy(m_stmt))
            m_db.beforeStatement();
        // Comes after beforeStatement() and before anything is stepped, so a refused write has
        // changed nothing.
        m_db.requireLiveTransaction();
        // A unit checked the file when it began, under the lock it holds.
        if (m_db.transactionDepth() == 0)
            m_db.requireSameFile();
        // The rows it inserts are judged before anything of it is kept.
        if (!sqlite3_stmt_busy(m_stmt) && m_db.writeNeedsOwnUnit(m_mayInsert, m_changesFile)) {
            Transaction unit(const_cast<Database &>(m_db));
            // If this throws, the unit is destroyed without its commit and so does not keep what
            // the statement wrote.
            const bool row = stepWrite();
            if (row)
                sqlite3_reset(m_stmt); // an insert returns no rows; nothing is left running under the commit
            unit.commit();
            return false;
        }
        return stepWrite();
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement must be reset before the connection reports the real error.
    sqlite3_reset(m_stmt);
    m_db.fail(m_sql);
}

bool Statement::stepWrite()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // Runs when the statement is done, not at a row it returns, so a write that returns rows
        // must be stepped to its end to be judged.
        m_db.afterWrite();
        return false;
    }
    sqlite3_reset(m_stmt);
    // The rows it inserted before it failed are judged too (a conflict
    // that fails keeps them), after the failure's words are read.
    const int code = sqlite3_extended_errcode(m_db.handle());
    // Copied now, since the engine's message belongs to its last call and any statement run by
    // afterWrite() could replace it.
    const QString text = engineText(m_db.handle());
    // Should this throw, its error reaches the caller in place of the engine's.
    m_db.afterWrite();
    m_db.throwEngineError(code, text);
}

void Statement::reset()
{
    requireCurrent();
    sqlite3_reset(m_stmt);
    // sqlite3_reset() alone keeps the bound values. After this each parameter is Null until it is
    // bound again, so nothing carries over from one row to the next.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

QString Statement::columnDeclType(int i) const
{
    // SQLite knows a declared type only for a column taken straight from a table; an expression
    // such as a sum has none and gives an empty string.
    const char *t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}

// Looks the declared types up once and keeps the answer for the following rows; the list is built
// again when the column count differs. An expression has no declared type and so is never rounded.
bool Statement::singleColumn(int i) const
{
    const int n = sqlite3_column_count(m_stmt);
    if (int(m_singles.size()) != n) {
        m_singles.assign(size_t(n), 0);
        for (int c = 0; c < n; ++c) {
            const char *t = sqlite3_column_decltype(m_stmt, c);
            m_singles[size_t(c)] = t && sqlite3_stricmp(t, "FLOAT") == 0;
        }
    }
    return i >= 0 && i < n && m_singles[size_t(i)];
}

// The result follows what the row holds, not the column's declared type, so the same column may
// give a number in one row and a null QVariant in the next.
QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT: {
        // What another tool wrote unrounded compares as the program's own.
        const double d = sqlite3_column_double(m_stmt, i);
        return QVariant(singleColumn(i) ? toSingle(d) : d);
    }
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                          sqlite3_column_bytes(m_stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)),
                                   sqlite3_column_bytes(m_stmt, i)));
    default:
        return {};
    }
}

bool Statement::isNull(int i) const
{
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

// Reads a number without building a QVariant in the usual cases, rounded as in value(). Null reads
// as 0, so a caller who must tell them apart asks isNull() first.
double Statement::number(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(m_stmt, i);
        return singleColumn(i) ? toSingle(d) : d;
    }
    case SQLITE_NULL:
        return 0;
    default:
        return value(i).toDouble();
    }
}

QString Statement::text(int i) const
{
    if (sqlite3_column_type(m_stmt, i) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                 sqlite3_column_bytes(m_stmt, i));
    // Numbers are written out as text here, and Null becomes an empty string.
    return value(i).toString();
}

Statement::Type Statement::type(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

qint64 Statement::integer(int i) const
{
    if (sqlite3_column_type(m_stmt, i) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_stmt, i);
    return value(i).toLongLong();
}

// The view points into the engine's memory and copies nothing: it holds only until the statement
// is stepped, reset or destroyed. Null gives an empty view.
QByteArrayView Statement::utf8(int i) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    // The length is asked for after the text, because fetching the text may convert the value and
    // so change its size in bytes.
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, i) : 0);
}

// With two columns of the same name, as a join can give, the first one wins. The search runs
// through the names on each call, so a loop over many rows does better to look the index up once.
int Statement::columnIndex(const QString &name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Statement::value(const QString &name) const
{
    const int i = columnIndex(name);
    // A name that is not in the result throws, so a misspelt field cannot pass for a Null value.
    if (i < 0)
        throw DbError(QStringLiteral("找不到字段“%1”").arg(name));
    return value(i);
}

