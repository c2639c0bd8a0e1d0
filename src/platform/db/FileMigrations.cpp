// The steps a file of an older form goes through as it is opened, each in
// a unit of its own, numbered by the file's user_version.
#include "Database.h"
#include "EngineErrors.h"
#include "Schema.h"
#include "platform/base/AppError.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Files made before carry their number checks as typeof(x) IN ('integer',
// 'real','null'). For a list of more than two constants this engine fills a
// lookup table each time a statement runs, so every row written paid for one
// per number column: most of the cost of writing a score row. The check now
// reads typeof(x) NOT IN ('text','blob'), the same rule (typeof gives one of
// five names) compared in place. Each definition is parsed on its own first.
// Returns whether any was rewritten: the connection still holds the old
// ones, compiled.
bool rewriteListChecks(Database &db)
{
    static const QString kOld = QStringLiteral("IN ('integer','real','null')");
    static const QRegularExpression oldCheck(
        QStringLiteral(R"(typeof\((\[[^\]]*\])\) IN \('integer','real','null'\))"));
    std::vector<std::pair<QString, QString>> changed;
    for (const QVariantList &r : db.rows(
             QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND instr(sql, ?) > 0"), {kOld})) {
        QString sql = r[1].toString();
        sql.replace(oldCheck, QStringLiteral("typeof(\\1) NOT IN ('text','blob')"));
        if (sql != r[1].toString())
            changed.emplace_back(r[0].toString(), sql);
    }
    if (changed.empty())
        return false;
    // A definition the engine could not read back would lose the table.
    sqlite3 *scratch = nullptr;
    bool parsed = sqlite3_open(":memory:", &scratch) == SQLITE_OK;
    for (const auto &c : changed)
        parsed = parsed && sqlite3_exec(scratch, c.second.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(scratch);
    if (!parsed)
        throw DbError(QStringLiteral("改写后的数据表定义无法读回"));
    db.execScript(QStringLiteral("PRAGMA writable_schema=ON"));
    try {
        for (const auto &c : changed)
            db.exec(QStringLiteral("UPDATE sqlite_master SET sql=? WHERE type='table' AND name=?"),
                    {c.second, c.first});
        // Other connections read the definitions again.
        const qint64 version = db.scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
        db.execScript(QStringLiteral("PRAGMA schema_version=%1").arg(version + 1));
    } catch (const DbError &) {
        db.execScript(QStringLiteral("PRAGMA writable_schema=OFF"));
        throw;
    }
    db.execScript(QStringLiteral("PRAGMA writable_schema=OFF"));
    return true;
}

// Files made before the layer rounded Single values on its own carry
// triggers that call tsingle(), a function only this program defines: the
// standard tools could not write to those tables.
bool dropSingleTriggers(Database &db)
{
    const std::vector<QVariantList> triggers = db.rows(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='trigger' AND (name LIKE '%\\_\\_single\\_ins' ESCAPE '\\' "
        "OR name LIKE '%\\_\\_single\\_upd' ESCAPE '\\')"));
    for (const QVariantList &r : triggers)
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + quoteName(r[0].toString()));
    return false;
}

// The file migrations, in order. A file's number (PRAGMA user_version) is
// the last one it has been through; new files start at the last. Each
// returns whether the connection must be opened afresh to compile what it
// changed; what names the step to the user when it fails.
struct Migration {
    int number;
    const char16_t *what;
    bool (*run)(Database &);
};
const Migration kMigrations[] = {
    {1, u"删除旧版的单精度触发器", dropSingleTriggers},
    {2, u"改写旧版的数值检查", rewriteListChecks},
};

} // namespace

int Database::fileVersion()
{
    return std::end(kMigrations)[-1].number;
}

bool Database::migrate()
{
    const int from = scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (from >= fileVersion())
        return false;
    // A file another copy of the program holds now is not waited for: it
    // keeps its older forms, which work the same, until a later open.
    const int wait = m_busyTimeoutMs;
    setBusyTimeout(0);
    bool reopen = false;
    for (const Migration &m : kMigrations) {
        if (m.number <= from)
            continue;
        try {
            // One unit per step, checked before it is kept: a kill in the
            // middle leaves the file at the step before.
            Transaction t(*this);
            const bool changed = m.run(*this);
            execScript(QStringLiteral("PRAGMA user_version=%1").arg(m.number));
            const QVariant verdict = scalar(QStringLiteral("PRAGMA quick_check"));
            if (verdict.toString() != QLatin1String("ok"))
                throw DbError(QStringLiteral("数据库文件没有通过检查：%1").arg(verdict.toString()));
            t.commit();
            reopen = reopen || changed;
        } catch (const DbError &e) {
            setBusyTimeout(wait);
            const int code = e.code() & 0xff;
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
                logPassed(e, "file migration put off while another connection writes");
                return reopen;
            }
            // The step's unit is taken back: the file keeps the number of the step before.
            throw e.prefixed(QStringLiteral("无法打开数据库文件“%1”：它的格式没有升级完，第%2步“%3”失败，"
                                            "这一步的改动已撤回：")
                                 .arg(m_path)
                                 .arg(m.number)
                                 .arg(QString::fromUtf16(m.what)));
        }
    }
    setBusyTimeout(wait);
    return reopen;
}
