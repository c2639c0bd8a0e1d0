#include "Database.h"

#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cmath>

double toSingle(double v)
{
    return double(float(v));
}

namespace {

// tsingle(x): x rounded to single precision; texts and Null pass unchanged.
void sqlSingle(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, toSingle(sqlite3_value_double(argv[0])));
        break;
    default:
        sqlite3_result_value(ctx, argv[0]);
    }
}

QString errorText(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("数据库未打开");
}

// Reads a default value as PRAGMA table_info reports it back.
QVariant parseDefault(const QVariant &raw, FieldType type)
{
    if (raw.isNull())
        return {};
    QString s = raw.toString().trimmed();
    if (s.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return {};
    if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\''))) {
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

bool isOldJetFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

} // namespace

// ---------------------------------------------------------------- Statement

Statement::Statement(Database &db, const QString &sql) : m_db(db), m_sql(sql)
{
    if (!db.handle())
        throw DbError(QStringLiteral("数据库未打开"));
    const QByteArray utf8 = sql.toUtf8();
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK)
        db.fail(sql);
    if (!m_stmt)
        throw DbError(QStringLiteral("空的SQL语句"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (v.isNull() || !v.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, v.toBool() ? 1 : 0);
            break;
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
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QDateTime: {
            const QByteArray s = v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8();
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

void Statement::bindAll(const QVariantList &values)
{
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
    // Inside a guarded unit that the engine has already rolled back, a write
    // would land on its own, outside the unit: refuse it.
    if (!sqlite3_stmt_readonly(m_stmt))
        m_db.requireLiveTransaction();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement must be reset before the connection reports the real error.
    sqlite3_reset(m_stmt);
    m_db.fail(m_sql);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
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
    const char *t = sqlite3_column_decltype(m_stmt, i);
    return t ? QString::fromUtf8(t) : QString();
}

QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, i));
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

double Statement::number(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return double(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, i);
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
    return value(i).toString();
}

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
    if (i < 0)
        throw DbError(QStringLiteral("找不到字段“%1”").arg(name));
    return value(i);
}

// ---------------------------------------------------------------- Database

Database::Database() = default;

Database::~Database()
{
    close();
}

void Database::fail(const QString &context) const
{
    const int code = m_db ? sqlite3_extended_errcode(m_db) : 0;
    QString msg = errorText(m_db);
    Q_UNUSED(context);
    static const QLatin1String checkFailed("CHECK constraint failed: ");
    if (msg.startsWith(checkFailed))
        msg = QStringLiteral("字段“%1”不接受这个值（文本超过字段长度、不允许空文本，或数值超出范围）")
                  .arg(msg.mid(checkFailed.size()));
    throw DbError(msg, code);
}

void Database::open(const QString &path, const QString &key)
{
    openHandle(path, key, false);
}

void Database::create(const QString &path, const QString &key)
{
    openHandle(path, key, true);
}

void Database::openHandle(const QString &path, const QString &key, bool create)
{
    close();
    const QFileInfo info(path);
    if (create) {
        if (info.exists())
            throw DbError(QStringLiteral("文件“%1”已存在").arg(path));
        if (!info.absoluteDir().exists())
            throw DbError(QStringLiteral("无法创建数据库文件“%1”：文件夹不存在").arg(path));
    } else {
        if (!info.exists())
            throw DbError(QStringLiteral("数据库文件“%1”不存在").arg(path));
        if (isOldJetFile(path))
            throw DbError(QStringLiteral("“%1”是旧版程序的Access(Jet)数据库文件，本程序不能直接打开它").arg(path));
    }
    const QByteArray p = path.toUtf8();
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(p.constData(), &db, flags, nullptr) != SQLITE_OK) {
        const QString msg = errorText(db);
        sqlite3_close(db);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, msg));
    }
    // Pages of 4 KiB: a quarter of the encryption work per byte written of
    // the engine's default, for this file and for any file attached to it.
    sqlite3_exec(db, "PRAGMA cipher_default_page_size=4096", nullptr, nullptr, nullptr);
    const QByteArray k = key.toUtf8();
    if (!k.isEmpty())
        sqlite3_key(db, k.constData(), int(k.size()));
    // The key is checked at the first read.
    char *err = nullptr;
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, &err) != SQLITE_OK) {
        const int code = sqlite3_errcode(db);
        const QString msg = err ? QString::fromUtf8(err) : errorText(db);
        sqlite3_free(err);
        sqlite3_close(db);
        if (code == SQLITE_NOTADB)
            throw DbError(QStringLiteral("无法打开数据库文件“%1”：密码不对，或者它不是本程序的数据库文件（%2）")
                              .arg(path, msg), code);
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, msg), code);
    }
    m_db = db;
    m_path = path;
    m_depth = 0;
    m_spoiled = 0;
    m_defs.clear();
    m_defsVersion = -1;
    setupConnection();
}

void Database::setupConnection()
{
    sqlite3_create_function_v2(m_db, "tsingle", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               sqlSingle, nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(m_db, 5000);
    execScript(QStringLiteral("PRAGMA cache_size=-65536; PRAGMA temp_store=MEMORY;"));
}

void Database::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
    m_depth = 0;
    m_spoiled = 0;
    m_defs.clear();
    m_defsVersion = -1;
}

void Database::exec(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    while (st.step()) {
    }
}

void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("数据库未打开"));
    char *err = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : errorText(m_db);
        sqlite3_free(err);
        throw DbError(msg, sqlite3_extended_errcode(m_db));
    }
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
    if (st.step())
        return st.value(0);
    return {};
}

std::vector<QVariantList> Database::rows(const QString &sql, const QVariantList &params)
{
    Statement st(*this, sql);
    st.bindAll(params);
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
    auto *self = const_cast<Database *>(this);
    for (const QVariantList &r : self->rows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid")))
        names << r[0].toString();
    return names;
}

QString Database::tableName(const QString &name) const
{
    auto *self = const_cast<Database *>(this);
    // Chinese names have no case; lower() folds the Latin letters as the engine does.
    const QVariant v = self->scalar(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"), {name});
    return v.isNull() ? QString() : v.toString();
}

bool Database::hasTable(const QString &name) const
{
    return !tableName(name).isEmpty();
}

std::vector<FieldDef> Database::columns(const QString &table) const
{
    auto *self = const_cast<Database *>(this);
    std::vector<FieldDef> out;
    // PRAGMA takes no bound parameter; the name is bracketed by quoteName.
    for (const QVariantList &r : self->rows(QStringLiteral("PRAGMA table_info(") + quoteName(table) + QLatin1Char(')'))) {
        FieldDef f;
        f.name = r[1].toString();
        if (!parseDeclaredType(r[2].toString(), r[5].toInt() > 0, f)) {
            f.type = FieldType::Text;
            f.size = 255;
            f.allowZeroLength = true;
        }
        f.defaultValue = parseDefault(r[4], f.type);
        out.push_back(f);
    }
    return out;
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
    const qint64 version = const_cast<Database *>(this)->scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
    if (version != m_defsVersion) {
        m_defs.clear();
        m_defsVersion = version;
    }
    if (const auto found = m_defs.find(table); found != m_defs.end())
        return found->second;
    TableDef t;
    t.name = tableName(table);
    if (t.name.isEmpty())
        throw DbError(QStringLiteral("找不到数据表“%1”").arg(table));
    t.fields = columns(t.name);
    m_defs.emplace(table, t);
    return t;
}

void Database::createTable(const TableDef &table)
{
    if (const QString why = checkIdentifier(table.name); !why.isEmpty())
        throw DbError(QStringLiteral("数据表名“%1”不可用：%2").arg(table.name, why));
    for (const FieldDef &f : table.fields)
        if (const QString why = checkIdentifier(f.name); !why.isEmpty())
            throw DbError(QStringLiteral("字段名“%1”不可用：%2").arg(f.name, why));
    Transaction t(*this);
    exec(createTableSql(table));
    refreshSingleTriggers(table.name);
    t.commit();
}

void Database::addColumn(const QString &table, const FieldDef &field)
{
    if (const QString why = checkIdentifier(field.name); !why.isEmpty())
        throw DbError(QStringLiteral("字段名“%1”不可用：%2").arg(field.name, why));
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
    Transaction t(*this);
    exec(QStringLiteral("ALTER TABLE ") + quoteName(def.name) + QStringLiteral(" ADD COLUMN ") + columnSql(field));
    if (field.type == FieldType::Single)
        refreshSingleTriggers(def.name);
    t.commit();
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
    for (const FieldDef &f : fields)
        if (old.field(f.name))
            shared << quoteName(f.name);

    Transaction t(*this);
    // Indexes and the counter's high-water mark survive the rebuild.
    std::vector<QVariantList> indexes = rows(QStringLiteral(
        "SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL"), {old.name});
    QVariant seq;
    if (hasTable(QStringLiteral("sqlite_sequence")))
        seq = scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?"), {old.name});

    TableDef temp = fresh;
    temp.name = old.name + QStringLiteral("__rebuild");
    exec(createTableSql(temp));
    if (!shared.isEmpty()) {
        const QString cols = shared.join(QLatin1Char(','));
        exec(QStringLiteral("INSERT INTO ") + quoteName(temp.name) + QLatin1Char('(') + cols
             + QStringLiteral(") SELECT ") + cols + QStringLiteral(" FROM ") + quoteName(old.name)
             + QStringLiteral(" ORDER BY rowid"));
    }
    exec(QStringLiteral("DROP TABLE ") + quoteName(old.name));
    exec(QStringLiteral("ALTER TABLE ") + quoteName(temp.name) + QStringLiteral(" RENAME TO ") + quoteName(old.name));
    for (const QVariantList &ix : indexes) {
        // An index on a dropped column is given up; the engine refuses it alone.
        try {
            exec(ix[0].toString());
        } catch (const DbError &) {
        }
    }
    if (!seq.isNull())
        exec(QStringLiteral("UPDATE sqlite_sequence SET seq=max(seq, ?) WHERE name=?"), {seq, old.name});
    refreshSingleTriggers(old.name);
    t.commit();
}

void Database::refreshSingleTriggers(const QString &table)
{
    const QString ins = table + QStringLiteral("__single_ins");
    const QString upd = table + QStringLiteral("__single_upd");
    exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteName(ins));
    exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteName(upd));
    QStringList singles;
    for (const FieldDef &f : columns(table))
        if (f.type == FieldType::Single)
            singles << quoteName(f.name);
    if (singles.isEmpty())
        return;
    QStringList sets, differs;
    for (const QString &c : singles) {
        sets << c + QStringLiteral("=tsingle(") + c + QLatin1Char(')');
        differs << QStringLiteral("NEW.") + c + QStringLiteral(" IS NOT tsingle(NEW.") + c + QLatin1Char(')');
    }
    const QString body = QStringLiteral(" WHEN ") + differs.join(QStringLiteral(" OR "))
        + QStringLiteral(" BEGIN UPDATE ") + quoteName(table) + QStringLiteral(" SET ")
        + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE rowid=NEW.rowid; END");
    exec(QStringLiteral("CREATE TRIGGER ") + quoteName(ins) + QStringLiteral(" AFTER INSERT ON ")
         + quoteName(table) + body);
    exec(QStringLiteral("CREATE TRIGGER ") + quoteName(upd) + QStringLiteral(" AFTER UPDATE OF ")
         + singles.join(QLatin1Char(',')) + QStringLiteral(" ON ") + quoteName(table) + body);
}

void Database::attach(const QString &path, const QString &key, const QString &alias)
{
    if (const QString why = checkIdentifier(alias); !why.isEmpty())
        throw DbError(why);
    if (isOldJetFile(path))
        throw DbError(QStringLiteral("“%1”是旧版程序的Access(Jet)数据库文件，本程序不能直接打开它").arg(path));
    exec(QStringLiteral("ATTACH DATABASE ? AS ") + quoteName(alias) + QStringLiteral(" KEY ?"), {path, key});
    try {
        scalar(QStringLiteral("SELECT count(*) FROM ") + quoteName(alias) + QStringLiteral(".sqlite_master"));
    } catch (const DbError &e) {
        try {
            detach(alias);
        } catch (const DbError &) {
        }
        throw DbError(QStringLiteral("无法打开数据库文件“%1”：%2").arg(path, e.message()), e.code());
    }
}

void Database::detach(const QString &alias)
{
    exec(QStringLiteral("DETACH DATABASE ") + quoteName(alias));
}

bool Database::transactionLost() const
{
    return m_depth > 0 && m_db && sqlite3_get_autocommit(m_db);
}

void Database::requireLiveTransaction() const
{
    if (transactionLost())
        throw DbError(QStringLiteral("数据库在前一个错误（如磁盘已满）之后撤销了这一组修改，其余的修改不再写入"));
}

int Database::beginSavepoint()
{
    requireLiveTransaction();
    const int level = m_depth + 1;
    exec(QStringLiteral("SAVEPOINT sp%1").arg(level));
    m_depth = level;
    return level;
}

void Database::releaseSavepoint(int level)
{
    requireLiveTransaction();
    exec(QStringLiteral("RELEASE sp%1").arg(level));
    m_depth = level - 1;
}

void Database::spoilLevel(int level)
{
    if (m_spoiled == 0 || level < m_spoiled)
        m_spoiled = level;
}

void Database::rollbackSavepoint(int level)
{
    // A schema change undone takes its version number back, which a later
    // change may reuse: definitions read inside the unit go.
    m_defs.clear();
    m_defsVersion = -1;
    if (m_spoiled >= level)
        m_spoiled = 0;
    // The engine may have rolled the whole transaction back already (a full
    // disk): nothing is left to undo.
    if (transactionLost()) {
        m_depth = level - 1;
        return;
    }
    try {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(level));
        exec(QStringLiteral("RELEASE sp%1").arg(level));
    } catch (const DbError &) {
        m_depth = level - 1;
        // The release can fail while another connection reads the file. An
        // outermost savepoint left open would hold every later write in a
        // transaction that never commits: end it whole.
        if (level == 1 && m_db && !sqlite3_get_autocommit(m_db)
            && sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK)
            return;
        throw;
    }
    m_depth = level - 1;
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database &db, Mode mode) : m_db(db)
{
    if (mode == Join && db.transactionDepth() > 0) {
        db.requireLiveTransaction();
        m_level = db.transactionDepth();
        m_joined = true;
    } else {
        m_level = db.beginSavepoint();
    }
    m_open = true;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            rollback();
        } catch (const DbError &) {
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (m_joined) {
        m_open = false;
        return;
    }
    if (m_db.isSpoiled(m_level)) {
        rollback();
        throw DbError(QStringLiteral("这一组修改中有一步没有完成，全部修改都已撤销"));
    }
    m_db.releaseSavepoint(m_level);
    m_open = false;
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    if (m_joined)
        m_db.spoilLevel(m_level);
    else
        m_db.rollbackSavepoint(m_level);
}

// ---------------------------------------------------------------- UncheckedWrites

UncheckedWrites::UncheckedWrites(Database &db) : m_db(db)
{
    m_wasOn = db.scalar(QStringLiteral("PRAGMA ignore_check_constraints")).toInt() != 0;
    if (!m_wasOn)
        db.execScript(QStringLiteral("PRAGMA ignore_check_constraints=ON"));
}

UncheckedWrites::~UncheckedWrites()
{
    if (!m_wasOn) {
        try {
            m_db.execScript(QStringLiteral("PRAGMA ignore_check_constraints=OFF"));
        } catch (const DbError &) {
        }
    }
}
