#include "RightsGuard.h"
#include "RightsModel.h"
#include "WriteRights.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/SchemaGrant.h"
#include "platform/db/TakenBackUnit.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const QString kPrefix = QStringLiteral("rg_");
const QString kStudents = QStringLiteral("temp.[rg_students]");

// What the guards were made for: they are made anew when any of it moves.
// The file's data version moves when another copy of the program commits:
// a subject it added has columns no trigger names yet, a student it moved
// may have left the user's classes.
struct Key {
    QString user, authority;
    quint64 generation = 0, rollbacks = 0, schemaStamp = 0;
    qint64 dataVersion = 0;
    bool operator==(const Key &) const = default;
};

struct State {
    bool valid = false;
    Key key;
    bool active = false;
    bool installing = false;
    quint64 schemaStamp = 0;
    RightsModel model;
    QHash<int, QString> gradeNames; // by code, for the words of a refusal
    // The login the students outside were read for.
    QString studentsUser, studentsAuthority;
    quint64 studentsGeneration = 0;
    qint64 studentsDataVersion = 0;
    quint64 functionsGeneration = 0;
    qsizetype triggers = 0; // how many the guard made
    // The question asked of the rows a statement inserted, by the table's
    // lower-case name, and its prepared form on this connection.
    QHash<QString, QString> insertChecks;
    std::map<QString, std::unique_ptr<Statement>> preparedChecks;
    // The keys of the rows being judged, ascending, for rg_inserted().
    std::vector<qint64> inserted;
    // The level of a unit always taken back that lifted the guard, 0 none.
    int liftedLevel = 0;
    // The temporary schema's cookie when the guard last saw its objects
    // stand: anything that makes, drops or takes back an object there, or
    // drops the whole schema, moves it.
    qint64 tempCookie = -1;
    sqlite3_stmt *cookieStmt = nullptr;
    quint64 cookieGeneration = 0;
    // The data version last read, and in which unit.
    qint64 version = 0;
    bool versionInUnit = false;
    quint64 versionUnitsEnded = 0, versionGeneration = 0;
};

State &state()
{
    static State s;
    return s;
}

// The flags a trigger passes to rg_refuse about its table.
enum TableFlag { Roll = 1, HasGrade = 4, HasClass = 8, HasSubject = 16, HasStudent = 32 };

int flagsOf(const TableRights &t)
{
    return (t.rollKeyed ? Roll : 0) | (t.gradeColumn.isEmpty() ? 0 : HasGrade)
           | (t.classColumn.isEmpty() ? 0 : HasClass) | (t.subjectColumn.isEmpty() ? 0 : HasSubject)
           | (t.studentColumn.isEmpty() ? 0 : HasStudent);
}

QString argText(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QString();
}

// What of one row (grade, class, subject, student) lies outside.
void rowOutside(const State &s, int flags, sqlite3_value **v, QStringList &out)
{
    const auto add = [&out](const QString &what) {
        if (!what.isEmpty() && !out.contains(what))
            out << what;
    };
    const RightsModel &m = s.model;
    if ((flags & HasGrade) && sqlite3_value_type(v[0]) != SQLITE_NULL) {
        const double code = sqlite3_value_double(v[0]);
        if (code > 0 && !m.gradeCode(int(code)))
            add(s.gradeNames.value(int(code), QStringLiteral("年级代码%1").arg(int(code))));
    }
    if (flags & HasClass) {
        const bool none = sqlite3_value_type(v[1]) == SQLITE_NULL || sqlite3_value_double(v[1]) <= 0;
        const int c = int(sqlite3_value_double(v[1]));
        const bool heldWithout = (flags & HasGrade) && sqlite3_value_type(v[0]) != SQLITE_NULL
                                 && m.classless(int(sqlite3_value_double(v[0])));
        if ((flags & Roll) && none) {
            if (!heldWithout)
                add(withoutClassLabel());
        } else if (!none && !m.cls(c))
            add(clsLabel(c));
    }
    if ((flags & HasSubject) && sqlite3_value_type(v[2]) != SQLITE_NULL) {
        const QString subject = argText(v[2]);
        if (!m.subject(subject))
            add(subject);
    }
    if ((flags & HasStudent) && sqlite3_value_int(v[3]) != 0)
        add(QStringLiteral("其他班级的学生"));
}

// rg_refuse(table, op, flags, old grade, class, subject, student, new
// grade, class, subject, student, cells): notes the words of the refusal
// that the trigger raises next. op: 'w' the whole school's table, 'i', 'u',
// 'd'; cells: the subjects outside whose cells the statement touches, each
// followed by '|'.
void refuseFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const State &s = state();
    QStringList outside;
    const QString table = argc > 0 ? argText(argv[0]) : QString();
    const QString op = argc > 1 ? argText(argv[1]) : QString();
    if (op == QLatin1String("w") || argc < 12) {
        outside << QStringLiteral("全校的数据");
    } else {
        const int flags = sqlite3_value_int(argv[2]);
        if (op == QLatin1String("u") || op == QLatin1String("d"))
            rowOutside(s, flags, argv + 3, outside);
        if (op == QLatin1String("u") || op == QLatin1String("i"))
            rowOutside(s, flags, argv + 7, outside);
        for (const QString &subject : argText(argv[11]).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            if (!outside.contains(subject))
                outside << subject;
    }
    Database::noteRefusal(guardRefusalText(s.model.user, table, outside));
    sqlite3_result_null(ctx);
}

QString sqlText(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The arguments of one row for rg_refuse.
QString rowArgs(const TableRights &t, const QString &alias)
{
    const auto col = [&](const QString &c) { return c.isEmpty() ? QStringLiteral("NULL") : alias + u'.' + quoteName(c); };
    const QString student = t.studentColumn.isEmpty()
                                ? QStringLiteral("0")
                                : QStringLiteral("(%1 IN (SELECT [id] FROM %2))").arg(col(t.studentColumn), kStudents);
    return QStringList{col(t.gradeColumn), col(t.classColumn), col(t.subjectColumn), student}.join(u',');
}

QString nullRowArgs()
{
    return QStringLiteral("NULL,NULL,NULL,0");
}

// A refusal takes back the whole transaction at once (ROLLBACK, not
// ABORT): the action is undone whole anyway, and a statement that may abort
// on its own costs the engine a statement journal, a copy of every page the
// statement changes, which doubled a bulk writer's time. The layer refuses
// any later write of the unit the engine has taken back.
QString trigger(const QString &name, const QString &event, const QString &table, const QString &when,
                const QString &refuse)
{
    return QStringLiteral("CREATE TEMP TRIGGER %1 AFTER %2 ON main.%3%4 BEGIN SELECT %5; SELECT RAISE(ROLLBACK, %6); END")
        .arg(quoteName(name), event, quoteName(table), when.isEmpty() ? QString() : QStringLiteral(" WHEN ") + when,
             refuse, sqlText(Database::refusalMarker()));
}

QString orJoined(const QStringList &parts)
{
    QStringList wrapped;
    for (const QString &p : parts)
        if (!p.isEmpty())
            wrapped << QLatin1Char('(') + p + QLatin1Char(')');
    return wrapped.join(QStringLiteral(" OR "));
}

// Whether no row of the table lies outside now.
bool tableRowsInside(const QString &table, const TableRights &t, const RightsModel &m)
{
    const QString where = rowOutsideSql(t, m, QStringLiteral("[rg_row]"), kStudents);
    if (where.isEmpty())
        return false;
    return gDB.scalar(QStringLiteral("SELECT 1 FROM main.%1 AS [rg_row] WHERE %2 LIMIT 1").arg(quoteName(table), where))
        .isNull();
}

// The guard's triggers of every table of the file, by name, and the
// question each table's inserted rows are asked, by the table's lower-case
// name. An insert is judged once the statement has run, over the rows it
// inserted: a trigger per row would cost the engine a frame and a copy of
// every page the row touches (a statement that may be taken back alone).
struct Guards {
    QHash<QString, QString> triggers;
    QHash<QString, QString> insertChecks;
};

Guards wantedGuards(const RightsModel &m)
{
    Guards guards;
    QHash<QString, QString> &out = guards.triggers;
    const QStringList subjects = fileSubjects();
    for (const QString &table : gDB.tables()) {
        QStringList columns;
        for (const FieldDef &f : gDB.columns(table))
            columns << f.name;
        const TableRights t = tableRights(table, columns, subjects, m);
        const QString base = kPrefix + table;
        const QString tableText = sqlText(table);
        if (t.kind == TableRights::Unguarded)
            continue;
        if (t.kind == TableRights::SchoolWide) {
            const QString refuse = QStringLiteral("rg_refuse(%1,'w')").arg(tableText);
            out.insert(base + QStringLiteral("_i"), trigger(base + QStringLiteral("_i"), QStringLiteral("INSERT"), table, {}, refuse));
            out.insert(base + QStringLiteral("_u"), trigger(base + QStringLiteral("_u"), QStringLiteral("UPDATE"), table, {}, refuse));
            out.insert(base + QStringLiteral("_d"), trigger(base + QStringLiteral("_d"), QStringLiteral("DELETE"), table, {}, refuse));
            continue;
        }
        // The inserted row as the check reads it.
        const QString row = QStringLiteral("[rg_row]");
        QStringList cellColumns;
        QStringList held, put, changed, cellsHeld, cellsPut, cellsChanged;
        for (const auto &[column, subject] : t.subjectCells) {
            if (m.subject(subject))
                continue;
            const QString c = quoteName(column);
            cellColumns << c;
            const QString oldHeld = holdsValueSql(QStringLiteral("OLD.") + c);
            const QString newHeld = holdsValueSql(QStringLiteral("NEW.") + c);
            const QString rowHeld = holdsValueSql(row + u'.' + c);
            // A change to, from or of a value; blanks and Null are none.
            const QString change = QStringLiteral("((%1 OR %2) AND NEW.%3 IS NOT OLD.%3 COLLATE BINARY)").arg(oldHeld, newHeld, c);
            held << oldHeld;
            put << rowHeld;
            changed << change;
            const QString name = sqlText(subject + u'|');
            cellsHeld << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(oldHeld, name);
            cellsPut << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(rowHeld, name);
            cellsChanged << QStringLiteral("CASE WHEN %1 THEN %2 ELSE '' END").arg(change, name);
        }
        const auto cells = [](const QStringList &parts) {
            return parts.isEmpty() ? QStringLiteral("''") : parts.join(QStringLiteral("||"));
        };
        const QString flags = QString::number(flagsOf(t));
        const QString rowNew = rowOutsideSql(t, m, QStringLiteral("NEW"), kStudents);
        const QString rowOld = rowOutsideSql(t, m, QStringLiteral("OLD"), kStudents);
        const auto refuse = [&](const QString &op, const QString &oldArgs, const QString &newArgs, const QString &cellArg) {
            return QStringLiteral("rg_refuse(%1,'%2',%3,%4,%5,%6)").arg(tableText, op, flags, oldArgs, newArgs, cellArg);
        };
        guards.insertChecks.insert(
            table.toLower(),
            QStringLiteral("SELECT %1 FROM main.%2 AS %3 WHERE %3.rowid BETWEEN ? AND ? AND rg_inserted(%3.rowid) AND (%4) "
                           "ORDER BY %3.rowid LIMIT 1")
                .arg(refuse(QStringLiteral("i"), nullRowArgs(), rowArgs(t, row), cells(cellsPut)), quoteName(table), row,
                     orJoined({rowOutsideSql(t, m, row, kStudents), held.isEmpty() ? QString() : put.join(QStringLiteral(" OR "))})
                         .isEmpty()
                         ? QStringLiteral("1")
                         : orJoined({rowOutsideSql(t, m, row, kStudents),
                                     held.isEmpty() ? QString() : put.join(QStringLiteral(" OR "))})));
        // While no row of the table lies outside, only a write that puts
        // one there needs the row's question: an insert, or a change of
        // the columns that say whose a row is. Another copy's write, a
        // unit undone and a new login make the guards anew, so the table's
        // rows are read again then. A trigger the engine need not run for
        // a statement costs it nothing: a score, total or rank written
        // into the user's own rows runs none.
        const bool noneOutside = tableRowsInside(table, t, m);
        QStringList owners;
        for (const QString &c : {t.gradeColumn, t.classColumn, t.subjectColumn, t.studentColumn})
            if (!c.isEmpty())
                owners << quoteName(c);
        const QString updateEvent = noneOutside && !owners.isEmpty()
                                        ? QStringLiteral("UPDATE OF ") + owners.join(u',')
                                        : QStringLiteral("UPDATE");
        out.insert(base + QStringLiteral("_u"), trigger(base + QStringLiteral("_u"), updateEvent, table,
                                                        orJoined({noneOutside ? QString() : rowOld, rowNew}),
                                         refuse(QStringLiteral("u"), rowArgs(t, QStringLiteral("OLD")),
                                                rowArgs(t, QStringLiteral("NEW")), QStringLiteral("''"))));
        if (!cellColumns.isEmpty())
            out.insert(base + QStringLiteral("_c"),
                       trigger(base + QStringLiteral("_c"), QStringLiteral("UPDATE OF ") + cellColumns.join(u','), table,
                               changed.join(QStringLiteral(" OR ")),
                               refuse(QStringLiteral("c"), nullRowArgs(), nullRowArgs(), cells(cellsChanged))));
        if (!noneOutside || !held.isEmpty())
            out.insert(base + QStringLiteral("_d"),
                       trigger(base + QStringLiteral("_d"), QStringLiteral("DELETE"), table,
                               orJoined({noneOutside ? QString() : rowOld, held.join(QStringLiteral(" OR "))}),
                               refuse(QStringLiteral("d"), rowArgs(t, QStringLiteral("OLD")), nullRowArgs(), cells(cellsHeld))));
    }
    return guards;
}

// A trigger's statement as the engine keeps it: without TEMP.
QString storedForm(QString sql)
{
    return sql.replace(QStringLiteral("CREATE TEMP TRIGGER "), QStringLiteral("CREATE TRIGGER ")).trimmed();
}

// The guard's triggers in the connection now, by name.
QHash<QString, QString> presentTriggers()
{
    QHash<QString, QString> out;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT name, sql FROM sqlite_temp_master WHERE type='trigger'")))
        if (r[0].toString().startsWith(kPrefix))
            out.insert(r[0].toString(), r[1].toString());
    return out;
}

bool studentsTablePresent()
{
    return !gDB.scalar(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type='table' AND name='rg_students'"))
                .isNull();
}

bool isSchemaChange(int action)
{
    switch (action) {
    case SQLITE_CREATE_INDEX:
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_VIEW:
    case SQLITE_DROP_INDEX:
    case SQLITE_DROP_TABLE:
    case SQLITE_DROP_TRIGGER:
    case SQLITE_DROP_VIEW:
    case SQLITE_CREATE_VTABLE:
    case SQLITE_DROP_VTABLE:
    case SQLITE_REINDEX:
        return true;
    default:
        return false;
    }
}

// The settings a limited user's connection may run: pure reads of the
// file's shape and state and of the connection's settings. Any setting
// given a value is the administrator's, the connection's own too: a new
// temp_store drops the connection's temporary schema, and the guard with
// it; one that changes the file (its journal, its key, its schema) or the
// guard's working (recursive_triggers) would write past the guard.
bool allowedPragma(const char *name, const char *argument)
{
    // Their argument names what to read (a table, an index, a count of
    // faults to list).
    static const QSet<QByteArray> queries = {"table_info", "table_xinfo", "index_list", "index_info", "index_xinfo",
                                             "foreign_key_list", "foreign_key_check", "quick_check", "integrity_check"};
    static const QSet<QByteArray> readOnly = {"schema_version", "user_version", "data_version", "application_id",
                                              "page_count", "page_size", "freelist_count", "journal_mode",
                                              "recursive_triggers", "foreign_keys", "database_list",
                                              "compile_options", "encoding", "cipher_version",
                                              "ignore_check_constraints", "cache_size", "temp_store",
                                              "busy_timeout"};
    const QByteArray n = QByteArray(name).toLower();
    if (queries.contains(n) || (!argument && readOnly.contains(n)))
        return true;
    // The layer's own count of the file's commits, moved on in the unit
    // being committed; never a value a statement of the program gives.
    if (n == "application_id" && argument && Database::ownBookkeeping())
        return true;
    // The fields' checks are skipped only for the program's own bulk
    // writes of values it computed; switching them back on is always
    // allowed.
    if (n == "ignore_check_constraints" && argument)
        return UncheckedWrites::active()
               || QByteArray(argument).trimmed().toLower() == "off" || QByteArray(argument).trimmed() == "0"
               || QByteArray(argument).trimmed().toLower() == "false" || QByteArray(argument).trimmed().toLower() == "no";
    return false;
}

// The guard's own objects in the connection: its triggers and the list of
// students outside.
bool guardObject(const char *name)
{
    return name && qstrnicmp(name, "rg_", 3) == 0;
}

bool guardTouched(int action, const char *a3, const char *a4, const char *db)
{
    switch (action) {
    case SQLITE_DROP_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_DROP_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_TABLE:
        return guardObject(a3);
    case SQLITE_DROP_TRIGGER:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_DROP_TABLE:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return db && qstricmp(db, "temp") == 0 && guardObject(a3);
    case SQLITE_ALTER_TABLE:
        return a3 && qstricmp(a3, "temp") == 0 && guardObject(a4);
    default:
        return false;
    }
}

// What an object a statement would make in the connection's temp schema
// is, for a refusal; empty for anything else. The program makes none there
// on a limited user's connection but the guard's own.
QString tempObject(int action, const char *a3, const char *a4, const char *db)
{
    const bool inTemp = db && qstricmp(db, "temp") == 0;
    const QString name = QString::fromUtf8(a3 ? a3 : "");
    switch (action) {
    case SQLITE_CREATE_TEMP_TABLE:
        return QStringLiteral("临时数据表“%1”").arg(name);
    case SQLITE_CREATE_TEMP_VIEW:
        return QStringLiteral("临时视图“%1”").arg(name);
    case SQLITE_CREATE_TEMP_TRIGGER:
        return QStringLiteral("临时触发器“%1”").arg(name);
    case SQLITE_CREATE_TEMP_INDEX:
        return QStringLiteral("临时索引“%1”").arg(name);
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_VTABLE:
        return inTemp ? QStringLiteral("临时数据表“%1”").arg(name) : QString();
    case SQLITE_CREATE_VIEW:
        return inTemp ? QStringLiteral("临时视图“%1”").arg(name) : QString();
    case SQLITE_CREATE_TRIGGER:
        return inTemp ? QStringLiteral("临时触发器“%1”").arg(name) : QString();
    case SQLITE_CREATE_INDEX:
        return inTemp ? QStringLiteral("临时索引“%1”").arg(name) : QString();
    default:
        Q_UNUSED(a4);
        return {};
    }
}

// A limited user's connection changes the school's schema only under a
// grant the model allows: the program's own subject and user-table changes.
// It keeps the guard as the guard made it, and runs only the settings
// allowedPragma lists.
int authorizer(void *, int action, const char *a3, const char *a4, const char *db, const char *)
{
    const State &s = state();
    // A table the program drops (a subject's columns taken out rebuild it)
    // takes its triggers with it, the guard's among them; the guard makes
    // them again before the next statement.
    static QByteArray droppedTable;
    if (s.installing)
        droppedTable.clear();
    else if (action == SQLITE_DROP_TABLE && db && qstrcmp(db, "main") == 0)
        droppedTable = a3;
    const bool droppedWithTable = (action == SQLITE_DROP_TEMP_TRIGGER || action == SQLITE_DROP_TRIGGER) && a4
                                  && !droppedTable.isEmpty() && qstricmp(a4, droppedTable.constData()) == 0;
    if (!s.installing && !droppedWithTable) {
        if (guardTouched(action, a3, a4, db)) {
            Database::noteRefusal(guardRefusalText(s.model.user, {}, {QStringLiteral("权限的检查")}));
            return SQLITE_DENY;
        }
        // The connection's own objects are the guard's: a table of the
        // school's name in temp would take the unqualified writes meant for
        // the file's, and the file would stay as it was.
        if (const QString temp = tempObject(action, a3, a4, db); !temp.isEmpty()) {
            Database::noteRefusal(guardRefusalText(s.model.user, {}, {temp}));
            return SQLITE_DENY;
        }
        // Rewriting the whole file (VACUUM attaches a scratch database
        // named '' first; a file given by a parameter has no name here),
        // the engine's statistics and another file beside the
        // school's are the administrator's: the guard watches the school
        // file's own tables, and the same file attached under another name
        // would take writes past it.
        if (action == SQLITE_ATTACH || action == SQLITE_ANALYZE) {
            Database::noteRefusal(guardRefusalText(s.model.user, {},
                                                   {action == SQLITE_ANALYZE ? QStringLiteral("数据库的统计（ANALYZE）")
                                                    : a3 && !*a3             ? QStringLiteral("数据库文件的整理（VACUUM）")
                                                                             : QStringLiteral("数据库文件的附加（ATTACH）")}));
            return SQLITE_DENY;
        }
        if (action == SQLITE_PRAGMA && !allowedPragma(a3, a4)) {
            Database::noteRefusal(guardRefusalText(
                s.model.user, {}, {QStringLiteral("数据库的设置“%1”").arg(QString::fromUtf8(a3 ? a3 : ""))}));
            return SQLITE_DENY;
        }
    }
    const bool mainSchema = (isSchemaChange(action) && db && qstrcmp(db, "main") == 0)
                            || (action == SQLITE_ALTER_TABLE && a3 && qstrcmp(a3, "main") == 0)
                            || (action == SQLITE_PRAGMA && a3 && qstricmp(a3, "writable_schema") == 0 && a4);
    if (!mainSchema)
        return SQLITE_OK;
    const QString table = QString::fromUtf8(action == SQLITE_ALTER_TABLE || action == SQLITE_CREATE_INDEX
                                                    || action == SQLITE_DROP_INDEX || action == SQLITE_CREATE_TRIGGER
                                                    || action == SQLITE_DROP_TRIGGER
                                                ? a4
                                                : a3);
    // The scratch tables are reshaped by any output.
    if (action != SQLITE_PRAGMA && !table.isEmpty() && isUnguardedTable(table))
        return SQLITE_OK;
    const SchemaGrant *grant = SchemaGrant::current();
    if (grant && grant->refusal().isEmpty())
        return SQLITE_OK;
    Database::noteRefusal(grant ? grant->refusal()
                                : guardRefusalText(state().model.user, {},
                                                   {QStringLiteral("数据表“%1”的结构").arg(table)}));
    return SQLITE_DENY;
}

// rg_inserted(rowid): whether the row is one of those being judged.
void insertedFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::vector<qint64> &rows = state().inserted;
    sqlite3_result_int(ctx, std::binary_search(rows.begin(), rows.end(), sqlite3_value_int64(argv[0])) ? 1 : 0);
}

void forgetInsertChecks()
{
    State &s = state();
    s.insertChecks.clear();
    s.preparedChecks.clear();
    gDB.setInsertTracking(false);
}

// The rows a statement of the limited user inserted, asked what the insert
// trigger asked of each: the first one outside takes the unit back with
// the refusal naming it.
void checkInserted(const Database &db, std::vector<Database::InsertedRows> &&batches)
{
    State &s = state();
    if (&db != &gDB || !s.active || s.installing || s.insertChecks.isEmpty())
        return;
    if (s.liftedLevel > 0 && db.transactionDepth() >= s.liftedLevel)
        return;
    for (Database::InsertedRows &batch : batches) {
        const QString table = QString::fromUtf8(batch.table).toLower();
        const auto check = s.insertChecks.constFind(table);
        if (check == s.insertChecks.cend() || batch.rowids.empty())
            continue;
        std::unique_ptr<Statement> &st = s.preparedChecks[table];
        if (!st || st->generation() != gDB.generation())
            st = std::make_unique<Statement>(gDB, *check);
        std::sort(batch.rowids.begin(), batch.rowids.end());
        s.inserted = std::move(batch.rowids);
        st->bindAll({s.inserted.front(), s.inserted.back()});
        const bool outside = st->step();
        st->reset();
        s.inserted.clear();
        if (outside)
            db.refuseUnit();
    }
}

void dropGuards()
{
    for (const QString &name : presentTriggers().keys())
        gDB.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quoteName(name)));
    gDB.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(kStudents));
}

void install()
{
    State &s = state();
    const RightsModel m = RightsModel::current();
    sqlite3 *h = gDB.handle();
    if (m.all) {
        if (s.active || !presentTriggers().isEmpty())
            dropGuards();
        forgetInsertChecks();
        sqlite3_set_authorizer(h, nullptr, nullptr);
        if (s.active)
            gDB.execScript(QStringLiteral("PRAGMA recursive_triggers=OFF"));
        s.active = false;
        s.model = m;
        return;
    }
    s.model = m;
    s.gradeNames.clear();
    for (const QVariantList &g : gDB.rows(QStringLiteral("SELECT [Gcode],[Grade] FROM [tGrade]")))
        s.gradeNames.insert(g[0].toInt(), g[1].toString());
    // Once per connection: the engine refuses to redefine a function while
    // statements are running.
    if (s.functionsGeneration != gDB.generation()) {
        if (sqlite3_create_function_v2(h, "rg_refuse", -1, SQLITE_UTF8, nullptr, refuseFunction, nullptr, nullptr,
                                       nullptr)
            != SQLITE_OK)
            gDB.fail(QStringLiteral("rg_refuse"));
        if (sqlite3_create_function_v2(h, "rg_inserted", 1, SQLITE_UTF8, nullptr, insertedFunction, nullptr, nullptr,
                                       nullptr)
            != SQLITE_OK)
            gDB.fail(QStringLiteral("rg_inserted"));
        s.functionsGeneration = gDB.generation();
    }
    // The students outside are read once per login, and again when another
    // copy has written: a roll row the user removes or moves later does not
    // free its student's record (the guard lets him move none outside).
    const qint64 dataVersion = gDB.dataVersion();
    const bool sameLogin = s.studentsUser == gstrUser && s.studentsAuthority == gstrAuthority
                           && s.studentsGeneration == gDB.generation() && s.studentsDataVersion == dataVersion;
    if (!sameLogin || !studentsTablePresent()) {
        gDB.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS rg_students(id INTEGER PRIMARY KEY)"));
        gDB.exec(QStringLiteral("DELETE FROM %1").arg(kStudents));
        if (const QString where = rollOutsideSql(m); !where.isEmpty())
            gDB.exec(QStringLiteral("INSERT OR IGNORE INTO %1(id) SELECT [ID] FROM main.[tXNCN] WHERE [ID] IS NOT NULL "
                                    "AND (%2)")
                         .arg(kStudents, where));
        s.studentsUser = gstrUser;
        s.studentsAuthority = gstrAuthority;
        s.studentsGeneration = gDB.generation();
        s.studentsDataVersion = dataVersion;
    }
    Guards guards = wantedGuards(m);
    const QHash<QString, QString> &wanted = guards.triggers;
    const QHash<QString, QString> present = presentTriggers();
    // Only what differs is made again: a trigger is not dropped under a
    // statement that is still reading.
    for (auto it = present.begin(); it != present.end(); ++it)
        if (storedForm(wanted.value(it.key())) != storedForm(it.value()))
            gDB.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quoteName(it.key())));
    for (auto it = wanted.begin(); it != wanted.end(); ++it)
        if (storedForm(present.value(it.key())) != storedForm(it.value()))
            gDB.exec(it.value());
    // A row an INSERT OR REPLACE removes is deleted by the engine without
    // the DELETE trigger unless triggers may fire from triggers' work.
    gDB.execScript(QStringLiteral("PRAGMA recursive_triggers=ON"));
    sqlite3_set_authorizer(h, authorizer, nullptr);
    s.triggers = wanted.size();
    if (guards.insertChecks != s.insertChecks) {
        s.preparedChecks.clear();
        s.insertChecks = std::move(guards.insertChecks);
    }
    gDB.setInsertTracking(true);
    s.active = true;
}

// The file's data version for the guard's key. Inside a unit no other
// copy commits (the unit holds the write lock from its start): what was
// read in it holds until a unit ends, so a unit's statements ask once.
qint64 guardDataVersion(const Database &db)
{
    State &s = state();
    if (db.transactionDepth() > 0 && s.versionInUnit && s.versionUnitsEnded == db.unitsEnded()
        && s.versionGeneration == db.generation())
        return s.version;
    s.version = db.dataVersion();
    s.versionInUnit = db.transactionDepth() > 0;
    s.versionUnitsEnded = db.unitsEnded();
    s.versionGeneration = db.generation();
    return s.version;
}

// The connection's temporary schema cookie, read by a statement of the
// guard's own that no hook sees; -1 when it cannot be read.
qint64 tempSchemaCookie(const Database &db)
{
    State &s = state();
    if (!s.cookieStmt || s.cookieGeneration != db.generation()) {
        // A statement of a connection since closed finalizes alone.
        sqlite3_finalize(s.cookieStmt);
        s.cookieStmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), "PRAGMA temp.schema_version", -1, &s.cookieStmt, nullptr) != SQLITE_OK)
            return -1;
        s.cookieGeneration = db.generation();
    }
    const qint64 cookie = sqlite3_step(s.cookieStmt) == SQLITE_ROW ? sqlite3_column_int64(s.cookieStmt, 0) : -1;
    sqlite3_reset(s.cookieStmt);
    return cookie;
}

Key currentKey(const Database &db)
{
    // The administrator's statements never ask the file: nothing of his
    // follows from what another copy writes.
    return {gstrUser, gstrAuthority, db.generation(), db.rollbacks(), state().schemaStamp,
            state().active ? guardDataVersion(db) : 0};
}

void ensure(const Database &db)
{
    State &s = state();
    if (&db != &gDB || s.installing)
        return;
    if (s.liftedLevel > 0 && db.transactionDepth() < s.liftedLevel)
        s.liftedLevel = 0;
    const Key now = currentKey(db);
    // Whatever a statement did, the guard's objects are asked to stand
    // before the next one runs: the engine drops the temporary schema on
    // its own (a new temp_store), and taking back a unit takes along what
    // was made in it.
    if (s.valid && s.key == now && (!s.active || tempSchemaCookie(db) == s.tempCookie))
        return;
    s.installing = true;
    // After a unit was undone, or the temporary schema moved, the guards
    // made before are still there unless the change took them: counting
    // them is enough.
    if (s.valid && s.key.user == now.user && s.key.authority == now.authority && s.key.generation == now.generation
        && s.key.schemaStamp == now.schemaStamp && s.key.dataVersion == now.dataVersion) {
        try {
            const bool whole = !s.active
                               || (gDB.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='trigger' "
                                                             "AND substr(name,1,3)='rg_'"))
                                           .toLongLong()
                                       == s.triggers
                                   && studentsTablePresent());
            if (whole) {
                s.installing = false;
                s.key = now;
                s.tempCookie = s.active ? tempSchemaCookie(db) : -1;
                return;
            }
        } catch (...) {
            s.installing = false;
            throw;
        }
    }
    try {
        install();
    } catch (...) {
        // Tried again before the next statement; this one does not run unguarded.
        s.installing = false;
        s.valid = false;
        throw;
    }
    s.installing = false;
    s.key = currentKey(db);
    s.tempCookie = s.active ? tempSchemaCookie(db) : -1;
    s.valid = true;
}

// A schema change moves past what the guards were made for; the table
// rebuilt has lost its triggers, so they are made again at once, in the
// unit that rebuilt it.
void schemaChanged(Database &db, const QString &)
{
    if (&db != &gDB)
        return;
    ++state().schemaStamp;
    if (state().active)
        ensure(db);
}

// In a unit that is always taken back nothing written outlives it: the
// triggers are dropped in it, and its taking back restores them.
void liftInTakenBackUnit(Database &db)
{
    if (&db != &gDB)
        return;
    ensure(db);
    if (!state().active)
        return;
    State &s = state();
    s.liftedLevel = db.transactionDepth();
    s.installing = true;
    try {
        for (const QString &name : presentTriggers().keys())
            gDB.exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(quoteName(name)));
    } catch (...) {
        s.installing = false;
        throw;
    }
    s.installing = false;
    s.tempCookie = tempSchemaCookie(db);
}

// The change of columns for those subjects is the model's when the user
// holds them, and every grade and class of the file's rows.
QString judgeSchemaChange(const QStringList &subjects)
{
    if (!gDB.isOpen())
        return {};
    // The guards of this login first: a grant made before any statement
    // must not find them missing.
    ensure(gDB);
    const State &s = state();
    if (!s.active || s.model.all)
        return {};
    QStringList outside = fileGradesAndClassesOutside(s.model, false);
    for (const QString &subject : subjects)
        if (!subject.isEmpty() && !s.model.subject(subject) && !outside.contains(subject))
            outside << subject;
    if (outside.isEmpty())
        return {};
    return guardRefusalText(s.model.user, {}, outside).replace(QStringLiteral("（"), QStringLiteral("（改变数据表的结构："));
}

} // namespace

void installRightsGuardHooks()
{
    static const bool once = [] {
        Database::setStatementHook(ensure);
        Database::setSchemaHook(schemaChanged);
        SchemaGrant::setJudge(judgeSchemaChange);
        TakenBackUnit::setHook(liftInTakenBackUnit);
        Database::setInsertCheck(checkInserted);
        return true;
    }();
    Q_UNUSED(once);
}

bool rightsGuardsActive()
{
    return state().active;
}

QStringList rightsGuardSql()
{
    const RightsModel m = RightsModel::current();
    if (m.all)
        return {};
    const Guards guards = wantedGuards(m);
    return guards.triggers.values() + guards.insertChecks.values();
}
