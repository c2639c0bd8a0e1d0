/*
 * Runs SQL on one SQLite connection and keeps a cached picture of its tables, which decides how
 * numbers are bound. Single statements go through Statement, a script is compiled and stepped here
 * directly, and reads are copied out as rows of QVariant. The table definitions and the binding
 * rules are good for one schema_version: checkDefinitions() empties both when that number has
 * moved, and knownTable() and bindRules() call it before they look. A table change ends in
 * schemaChanged(), and adding a counter or dropping a column goes through rebuildTable(), which
 * copies the rows into a new table within one unit.
 */
#include "Database.h"
#include "EngineErrors.h"
#include "WriteTargets.h"

#include <cstring>
#include <sqlite3.h>

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <iterator>

// The connection's statements and its table definitions. Opening and
// upgrading a file: DatabaseOpen.cpp; what is known of the file it holds:
// ConnectionFile.h; the hooks a connection's owner sets (statement,
// schema, inserted rows, row watcher) and the refusals they raise:
// DatabaseHooks.cpp.

namespace {

// Reads a default value as PRAGMA table_info reports it back.
QVariant parseDefault(const QVariant &raw, FieldType type)
{
    if (raw.isNull())
        return {};
    QString s = raw.toString().trimmed();
    // Tested before the quotes come off, so the bare word NULL means no default while the quoted
    // 'NULL' stays a four-letter text.
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) {
        // The outer quotes go first, then each doubled quote becomes one: 'it''s' is read as it's.
        // A number declared in quotes, such as '5', reaches the switch as 5.
        s = s.mid(1, s.size() - 2);
        s.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    switch (type) {
    case FieldType::Boolean:
        return s.toLongLong() != 0;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter:
        return s.toLongLong();
    case FieldType::Single:
    case FieldType::Double:
        return s.toDouble();
    default:
        return s;
    }
}


// Gives the number fields a kind of their own; the rest, Boolean included, come out as Plain, for
// which bindRules() makes no rule.
Statement::BindKind bindKindOf(FieldType type)
{
    switch (type) {
    case FieldType::Single: return Statement::BindKind::Single;
    case FieldType::Double: return Statement::BindKind::Double;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: return Statement::BindKind::Whole;
    default: return Statement::BindKind::Plain;
    }
}

// Binds a value as Statement::bind() does, by its type: no QVariant
// conversion, and a text's UTF-8 kept in the statement instead of a copy
// per value.
void bindTyped(Statement &st, int index, const QVariant &v)
{
    // Asked before the type, because a null QVariant can still carry one: a null QString would
    // otherwise go to bindText().
    if (v.isNull()) {
        st.bindNull(index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::QString: st.bindText(index, *static_cast<const QString *>(v.constData())); return;
    case QMetaType::LongLong: st.bindInt(index, v.toLongLong()); return;
    case QMetaType::Int: st.bindInt(index, v.toInt()); return;
    case QMetaType::Double:
    case QMetaType::Float: st.bindDouble(index, v.toDouble()); return;
    default: st.bind(index, v);
    }
}


} // namespace

// ---------------------------------------------------------------- Database

Database::Database() = default;

Database::~Database()
{
    close();
}

// Exchanges two connections member by member. The prepared statements belong to the engine handle
// they were made on, so they must move together with m_db, and so must the caches and the unit
// state. A member added to the class and left out here would stay behind with the wrong handle.
void Database::swap(Database &other)
{
    std::swap(m_db, other.m_db);
    std::swap(m_path, other.m_path);
    std::swap(m_depth, other.m_depth);
    std::swap(m_outerBegun, other.m_outerBegun);
    std::swap(m_generation, other.m_generation);
    std::swap(m_busyTimeoutMs, other.m_busyTimeoutMs);
    std::swap(m_dataVersionStmt, other.m_dataVersionStmt);
    std::swap(m_unitsEnded, other.m_unitsEnded);
    std::swap(m_rollbacks, other.m_rollbacks);
    std::swap(m_spoiled, other.m_spoiled);
    std::swap(m_versionStmt, other.m_versionStmt);
    std::swap(m_defsVersion, other.m_defsVersion);
    std::swap(m_defs, other.m_defs);
    std::swap(m_ruleCache, other.m_ruleCache);
    std::swap(m_rowWatcher, other.m_rowWatcher);
    std::swap(m_trackInserts, other.m_trackInserts);
    std::swap(m_inserted, other.m_inserted);
    std::swap(m_file, other.m_file);
    // The engine tells the watcher through the object it was given.
    for (Database *db : {this, &other})
        db->installUpdateHook();
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    // Steps to the end even when the statement yields rows, which are dropped: stopping at the
    // first would leave the rest of its work undone.
    while (st.step()) {
    }
}

void Database::insertRows(const QString &table, const QStringList &columns, const std::vector<QVariantList> &rows)
{
    const qsizetype width = columns.size();
    if (width == 0)
        throw DbError(QStringLiteral("没有要写入的字段"));
    // Each row is measured before the first INSERT, so a row of the wrong width is refused with
    // nothing written. The parameters are numbered straight through the rows, and one value too
    // few would shift those after it into other columns.
    for (const QVariantList &values : rows)
        if (values.size() != width)
            throw DbError(QStringLiteral("数据表“%1”的一行有 %2 个值，应为 %3 个")
                              .arg(table, QString::number(values.size()), QString::number(width)));
    // The engine takes at most 999 parameters in a statement; past a few
    // dozen rows a longer statement saves nothing more.
    const size_t perStatement = size_t(std::clamp<qsizetype>(999 / width, 1, 64));
    // One row's group of parameters, (?,?,?) for a width of 3; sqlFor() repeats it once for each
    // row of the statement.
    QString row = QStringLiteral("(?");
    for (qsizetype i = 1; i < width; ++i)
        row += QStringLiteral(",?");
    row += QLatin1Char(')');
    const auto sqlFor = [&](size_t count) {
        QString sql = QStringLiteral("INSERT INTO ") + quoteName(table) + QLatin1Char('(') + quoteNames(columns)
                      + QStringLiteral(") VALUES") + row;
        for (size_t i = 1; i < count; ++i)
            sql += QLatin1Char(',') + row;
        return sql;
    };
    const auto write = [&](Statement &st, size_t first, size_t count) {
        // The engine counts parameters from 1, and the count runs on across rows: with a width of
        // 3, the second row starts at parameter 4.
        int at = 1;
        for (size_t r = first; r < first + count; ++r)
            for (const QVariant &v : rows[r])
                bindTyped(st, at++, v);
        st.step();
        st.reset();
    };
    size_t first = 0;
    // The rows that fill whole statements. With 20 columns a statement takes 999 / 20 = 49 rows,
    // so of 130 rows 98 go out in two runs of one prepared statement, and the last 32 need a
    // shorter one. With no rows neither branch runs.
    const size_t whole = rows.size() - rows.size() % perStatement;
    if (whole > 0) {
        Statement st(*this, sqlFor(perStatement));
        for (; first < whole; first += perStatement)
            write(st, first, perStatement);
    }
    if (first < rows.size()) {
        Statement st(*this, sqlFor(rows.size() - first));
        write(st, first, rows.size() - first);
    }
}

void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未打开"));
    // One statement at a time, each asked about as a single one is: a guard
    // made current before it, and no write into a unit the engine has
    // already taken back (it would land on its own). The first failure ends
    // the script.
    const QByteArray utf8 = sql.toUtf8();
    // The walk goes by bytes of UTF-8, as the engine's length and tail pointer do; utf8 must
    // outlive the loop, since both pointers point into it.
    const char *at = utf8.constData();
    const char *const end = at + utf8.size();
    // The engine compiles just the first statement of the text it is given and points tail at the
    // rest. Each one is compiled after those before it have run, so a script can create a table
    // and then fill it.
    while (at < end) {
        beforeStatement();
        sqlite3_stmt *stmt = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(m_db, at, int(end - at), &stmt, &tail) != SQLITE_OK)
            throwEngineError(engineText(m_db));
        at = tail ? tail : end;
        if (!stmt)
            continue; // blanks or a comment
        // Finalizes the statement however this pass ends, by a throw as well. It is declared
        // before the unit below, so the unit is ended first.
        const struct Finalizer {
            sqlite3_stmt *s;
            ~Finalizer() { sqlite3_finalize(s); }
        } finalizer{stmt};
        const bool write = !sqlite3_stmt_readonly(stmt);
        if (write)
            requireLiveTransaction();
        const auto run = [&] {
            int rc = SQLITE_ROW;
            while (rc == SQLITE_ROW)
                rc = sqlite3_step(stmt);
            if (rc != SQLITE_DONE) {
                sqlite3_reset(stmt);
                // Code and text are taken before afterWrite(), because another call on the
                // connection could replace the engine's last error.
                const int code = sqlite3_extended_errcode(m_db);
                const QString text = engineText(m_db);
                afterWrite();
                throwEngineError(code, text);
            }
            if (write)
                afterWrite();
        };
        // sqlite3_sql() gives the text of this statement alone, not the rest of the script, so the
        // two questions are asked about what is about to run.
        if (write && writeNeedsOwnUnit(mayInsert(sqlite3_sql(stmt)), changesFile(sqlite3_sql(stmt)))) {
            Transaction unit(*this);
            run();
            unit.commit();
        } else {
            run();
        }
    }
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    // Only the first row is read. No row gives an invalid QVariant, which isNull() does not tell
    // from a stored NULL; rebuildTable() takes both as no counter mark.
    if (st.step())
        return st.value(0);
    return {};
}

std::vector<QVariantList> Database::rows(const QString &sql, const QVariantList &params)
{
    return readRows(sql, params);
}

std::vector<QVariantList> Database::readRows(const QString &sql, const QVariantList &params) const
{
    Statement st(*this, sql);
    st.bindAll(params);
    // The rows are copied out whole and the statement ends with this call, so a caller can change
    // or drop tables while it goes through the result. An unfinished read would make the engine
    // refuse a DROP TABLE.
    std::vector<QVariantList> out;
    const int n = st.columnCount();
    while (st.step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << st.value(i);
        out.push_back(std::move(row));
    }
    return out;
}

int Database::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 Database::lastInsertRowid() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QStringList Database::tables() const
{
    QStringList names;
    // The underscore is escaped because LIKE takes a bare one for any character, which would also
    // hide a table called sqliteX.
    for (const QVariantList &r : readRows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        names << r[0].toString();
    return names;
}

QString Database::tableName(const QString &name) const
{
    // Chinese names have no case; lower() folds the Latin letters as the engine does.
    const std::vector<QVariantList> r = readRows(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"), {name});
    return r.empty() ? QString() : r[0][0].toString();
}

bool Database::hasTable(const QString &name) const
{
    return !tableName(name).isEmpty();
}

std::vector<FieldDef> Database::columns(const QString &table) const
{
    return columnsIn(QString(), table);
}

std::vector<FieldDef> Database::columnsIn(const QString &schema, const QString &table) const
{
    std::vector<FieldDef> out;
    // PRAGMA takes no bound parameter; the names are bracketed by quoteName.
    const QString prefix = schema.isEmpty() ? QString() : quoteName(schema) + QLatin1Char('.');
    // In a table_info row, 1 is the name, 2 the declared type, 4 the default and 5 the column's
    // place in the primary key, counted from 1, with 0 for a column outside it.
    for (const QVariantList &r :
         readRows(QStringLiteral("PRAGMA ") + prefix + QStringLiteral("table_info(") + quoteName(table) + QLatin1Char(')'))) {
        FieldDef f;
        f.name = r[1].toString();
        if (!parseDeclaredType(r[2].toString(), r[5].toInt() > 0, f)) {
            // A declared type that cannot be parsed still yields a field, a text of 255, so that
            // positions in the list keep matching the table's columns.
            f.type = FieldType::Text;
            f.size = 255;
            f.allowZeroLength = true;
        }
        f.defaultValue = parseDefault(r[4], f.type);
        out.push_back(f);
    }
    return out;
}

int Database::schemaVersion(const QString &schema) const
{
    if (!schema.isEmpty())
        return -1; // attached files are read afresh each time
    if (!m_versionStmt
        && sqlite3_prepare_v2(m_db, "PRAGMA main.schema_version", -1, &m_versionStmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("PRAGMA schema_version"));
    int version = -1;
    const int rc = sqlite3_step(m_versionStmt);
    if (rc == SQLITE_ROW)
        version = sqlite3_column_int(m_versionStmt, 0);
    // Reset at once, after the value has been read: a statement left on its row would keep a read
    // of the file open.
    sqlite3_reset(m_versionStmt);
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("PRAGMA schema_version"));
    return version;
}

void Database::forgetDefinitions() const
{
    m_defs.clear();
    m_ruleCache.clear();
    m_defsVersion = -1;
}

void Database::checkDefinitions() const
{
    if (const int version = schemaVersion(QString()); version != m_defsVersion) {
        // Has to come before the assignment, since forgetDefinitions() sets m_defsVersion to -1;
        // the other way round, the caches would be emptied at each call.
        forgetDefinitions();
        m_defsVersion = version;
    }
}

const TableDef *Database::knownTable(const QString &table) const
{
    checkDefinitions();
    // Chinese names have no case; lower() folds the Latin letters as the engine does.
    const QString key = table.toLower();
    if (const auto found = m_defs.find(key); found != m_defs.end())
        return &found->second;
    TableDef t;
    t.name = tableName(table);
    // A missing table is not remembered, so it is looked up again at the next call.
    if (t.name.isEmpty())
        return nullptr;
    t.fields = columns(t.name);
    // The pointer leads into m_defs and ends with the next forgetDefinitions(). A caller that goes
    // on to change the schema needs a copy, which tableDef() gives.
    return &m_defs.emplace(key, std::move(t)).first->second;
}

qint64 Database::totalChanges() const
{
    return m_db ? sqlite3_total_changes(m_db) : 0;
}

// The number moves when another connection commits to the file, not at this connection's own
// commits. Two values can be compared only if both were read on the same connection; -1 stands for
// none open.
qint64 Database::dataVersion() const
{
    if (!m_db)
        return -1;
    if (!m_dataVersionStmt
        && sqlite3_prepare_v2(m_db, "PRAGMA main.data_version", -1, &m_dataVersionStmt, nullptr) != SQLITE_OK)
        fail(QStringLiteral("PRAGMA data_version"));
    const int rc = sqlite3_step(m_dataVersionStmt);
    const qint64 version = rc == SQLITE_ROW ? sqlite3_column_int64(m_dataVersionStmt, 0) : -1;
    sqlite3_reset(m_dataVersionStmt);
    if (rc != SQLITE_ROW)
        fail(QStringLiteral("PRAGMA data_version"));
    return version;
}

std::vector<Statement::BindRule> Database::bindRules(const QString &sql) const
{
    // The types are read from the file's own declarations.
    checkDefinitions();
    // Keyed by the exact text of the statement. A statement without write targets is kept too,
    // with an empty list, and is not parsed again.
    if (const auto it = m_ruleCache.constFind(sql); it != m_ruleCache.cend())
        return *it;

    const WriteTargets w = parseWriteTargets(sql);
    const bool attached = !w.empty() && !w.schema.isEmpty()
                          && w.schema.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0;
    std::vector<Statement::BindRule> rules;
    if (!w.empty()) {
        std::vector<FieldDef> fields;
        if (attached)
            fields = columnsIn(w.schema, w.table); // attached files are read afresh each time
        else if (const TableDef *def = knownTable(w.table))
            fields = def->fields;
        for (const WriteTargets::Target &t : w.targets) {
            const FieldDef *field = nullptr;
            // A target comes either as a place in the table's column order or as a column name. A
            // place past the last column, like an unknown name, gets no rule.
            if (t.position >= 0) {
                if (size_t(t.position) < fields.size())
                    field = &fields[size_t(t.position)];
            } else {
                for (const FieldDef &f : fields)
                    if (f.name.compare(t.column, Qt::CaseInsensitive) == 0) {
                        field = &f;
                        break;
                    }
            }
            if (!field)
                continue;
            const Statement::BindKind kind = bindKindOf(field->type);
            if (kind == Statement::BindKind::Plain)
                continue;
            // Parameters count from 1 and the list from 0, and it grows only as far as the last
            // parameter with a rule. For INSERT INTO t(a,b) VALUES(?,?) with a Text and b Long, a
            // is passed over, the list grows to 2 and entry 1 is set, while entry 0 stays as it
            // was made.
            if (rules.size() < size_t(t.parameter))
                rules.resize(size_t(t.parameter));
            rules[size_t(t.parameter - 1)] = {kind, field->name};
        }
        // Leaves before the cache is filled: the version checked is that of main, which does not
        // move when a table in an attached file changes.
        if (attached)
            return rules;
    }
    // Bounds the cache for programs that build many different texts: it is emptied as a whole and
    // fills again with what is still in use.
    if (m_ruleCache.size() > 512)
        m_ruleCache.clear();
    m_ruleCache.insert(sql, rules);
    return rules;
}

bool Database::hasColumn(const QString &table, const QString &column) const
{
    for (const FieldDef &f : columns(table))
        if (f.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

TableDef Database::tableDef(const QString &table) const
{
    const TableDef *t = knownTable(table);
    if (!t)
        throw DbError(QStringLiteral("找不到数据表“%1”").arg(table));
    return *t;
}

void Database::createTable(const TableDef &table)
{
    if (const QString why = checkIdentifier(table.name); !why.isEmpty())
        throw DbError(QStringLiteral("数据表名“%1”不可用：%2").arg(table.name, why));
    for (const FieldDef &f : table.fields)
        if (const QString why = checkIdentifier(f.name); !why.isEmpty())
            throw DbError(QStringLiteral("字段名“%1”不可用：%2").arg(f.name, why));
    exec(createTableSql(table));
    schemaChanged(table.name);
}

void Database::addColumn(const QString &table, const FieldDef &field)
{
    if (const QString why = checkIdentifier(field.name); !why.isEmpty())
        throw DbError(QStringLiteral("字段名“%1”不可用：%2").arg(field.name, why));
    // Taken as a copy because the statements below change the schema, which empties the cache.
    const TableDef def = tableDef(table);
    if (def.field(field.name))
        throw DbError(QStringLiteral("数据表“%1”中已有字段“%2”").arg(def.name, field.name));
    if (field.type == FieldType::Counter) {
        // A counter is the table's row key: the table is rebuilt around it.
        std::vector<FieldDef> fields = def.fields;
        fields.push_back(field);
        rebuildTable(def.name, fields);
        return;
    }
    // Uses def.name, the spelling the file holds, whatever case the caller wrote.
    exec(QStringLiteral("ALTER TABLE ") + quoteName(def.name) + QStringLiteral(" ADD COLUMN ") + columnSql(field));
    schemaChanged(def.name);
}

void Database::dropColumn(const QString &table, const QString &column)
{
    const TableDef def = tableDef(table);
    if (!def.field(column))
        throw DbError(QStringLiteral("数据表“%1”中没有字段“%2”").arg(def.name, column));
    std::vector<FieldDef> fields;
    for (const FieldDef &f : def.fields)
        if (f.name.compare(column, Qt::CaseInsensitive) != 0)
            fields.push_back(f);
    // A table needs at least one column, so this is refused before the rebuild begins.
    if (fields.empty())
        throw DbError(QStringLiteral("不能删除数据表“%1”的最后一个字段").arg(def.name));
    rebuildTable(def.name, fields);
}

void Database::rebuildTable(const QString &table, const std::vector<FieldDef> &fields)
{
    const TableDef old = tableDef(table);
    TableDef fresh;
    fresh.name = old.name;
    fresh.fields = fields;
    QStringList shared;
    // Only columns found in both old and new are copied; a new one is left out of the INSERT, so
    // the engine fills in its default, or the number of a counter.
    for (const FieldDef &f : fields)
        if (old.field(f.name))
            shared << quoteName(f.name);

    Transaction t(*this);
    // Indexes and the counter's high-water mark survive the rebuild.
    std::vector<QVariantList> indexes = rows(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"), {old.name});
    QVariant seq;
    // Asked first because the engine makes this table only once a counter has needed it, and a
    // SELECT from a missing table fails. tables() hides the name, but tableName() finds it. The
    // mark must be read now, since DROP TABLE removes it.
    if (hasTable(QStringLiteral("sqlite_sequence")))
        seq = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {old.name});

    TableDef temp = fresh;
    temp.name = old.name + QStringLiteral("__rebuild");
    // Each column kept keeps its stored form: a file made before the number
    // fields refused texts gains no check that its own rows would fail.
    exec(createTableSql(
        temp,
        scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {old.name}).toString()));
    // With no shared column there is nothing to copy, and the new table starts without rows.
    // Otherwise the rowid order decides how an added counter numbers them: old rows 3 and 7 become
    // 1 and 2.
    if (!shared.isEmpty()) {
        const QString cols = shared.join(QLatin1Char(','));
        // The rows are the table's own: a file made before the number
        // fields refused texts may hold one, which must not stop the rebuild.
        UncheckedWrites unchecked(*this);
        exec(QStringLiteral("INSERT INTO ") + quoteName(temp.name) + QLatin1Char('(') + cols
             + QStringLiteral(") SELECT ") + cols + QStringLiteral(" FROM ") + quoteName(old.name)
             + QStringLiteral(" ORDER BY rowid"));
    }
    // The old table goes only after its rows have been copied, and before the rename, which needs
    // its name free.
    exec(QStringLiteral("DROP TABLE ") + quoteName(old.name));
    exec(QStringLiteral("ALTER TABLE ") + quoteName(temp.name) + QStringLiteral(" RENAME TO ") + quoteName(old.name));
    // Indexes come back last: their SQL names the table by its old name, and their own names were
    // taken until the DROP.
    for (const QVariantList &ix : indexes) {
        // An index on a dropped column is given up; the engine refuses it alone.
        try {
            exec(ix[0].toString());
        } catch (const DbError &e) {
            logPassed(e, "index given up in a table rebuild");
        }
    }
    // The copy sets the mark only as high as the rows that are left. With a mark of 9 and a
    // highest row of 5, the new table stands at 5 and max() brings it back to 9, so the next
    // number is 10 and not the 6 of a deleted row.
    if (!seq.isNull())
        exec(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {seq, old.name});
    // Dropping the table took what the connection kept on it (a guard's
    // triggers): it is put back in the same unit.
    schemaChanged(old.name);
    t.commit();
}
