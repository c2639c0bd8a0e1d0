#include "DbLayoutCheck.h"
#include "DbCopies.h"
#include "Users.h"

#include "db/ScoreSchema.h"
#include "db/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/db/EngineErrors.h"
#include "platform/db/Schema.h"

#include <QDir>
#include <QHash>

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Tables that every part of the program reads; a file without them is not
// one of this program's databases, whatever its key.
const char *const kRequiredTables[] = {"tStu", "tXNCN", "tHSR", "tGrade", "txueqi",
                                       "testt", "TXL", "tsubs", "User"};

const QStringList kEngineTables{QStringLiteral("sqlite_sequence"), QStringLiteral("sqlite_stat1"),
                                QStringLiteral("sqlite_stat2"), QStringLiteral("sqlite_stat3"),
                                QStringLiteral("sqlite_stat4")};

} // namespace

QString coreTablesProblem(Database &db, const QString &path)
{
    QStringList missing;
    for (const char *t : kRequiredTables)
        if (!db.hasTable(QString::fromLatin1(t)))
            missing << QString::fromLatin1(t);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("“%1”不是本程序的成绩数据库文件（缺少数据表 %2）")
        .arg(native(path), missing.join(QStringLiteral("、")));
}

namespace layoutcheck {

namespace {

// The first way the stored definition of a program table differs from what
// the program writes: every item of it a column as the program defines it
// (or as it defined it in files made before), a column the program adds
// (subjects, ranks) in the form the program gives it, no constraint or
// clause besides. The checks of the columns go to checks.
QString tableDifference(Database &db, const QString &stored, const std::vector<TableDef> &forms,
                        const QStringList &subjects, std::vector<ColumnCheck> &checks)
{
    const QString sql =
        db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name=?"), {stored}).toString();
    QString head, tail;
    QStringList items;
    if (!splitTableSql(sql, head, items, tail))
        return QStringLiteral("数据表“%1”的定义无法读出").arg(stored);
    // A table rebuilt and renamed carries its name in double quotes.
    if (head != QStringLiteral("CREATE TABLE ") + quoteName(stored)
        && head != QStringLiteral("CREATE TABLE \"") + stored + QLatin1Char('"'))
        return QStringLiteral("数据表“%1”的定义开头是“%2”").arg(stored, head);
    if (!tail.isEmpty())
        return QStringLiteral("数据表“%1”的定义带有“%2”").arg(stored, tail);
    const std::vector<FieldDef> readBack = db.columns(stored);
    for (const QString &item : items) {
        const int close = item.indexOf(QLatin1Char(']'));
        if (!item.startsWith(QLatin1Char('[')) || close < 0)
            return QStringLiteral("数据表“%1”的定义中有本程序不用的约束“%2”").arg(stored, item);
        const QString name = item.mid(1, close - 1);
        std::vector<FieldDef> candidates;
        for (const TableDef &form : forms)
            if (const FieldDef *f = form.field(name)) {
                candidates.push_back(*f);
                candidates.back().name = name;
            }
        // A subject's column in any width the program gives it.
        if (!candidates.empty() && candidates.front().type == FieldType::Text)
            for (const int size : ScoreSchema::subjectColumnSizes(stored, name, subjects))
                candidates.push_back(FieldDef::text(name, size, true));
        // A column the program adds to its tables as it goes.
        if (candidates.empty())
            for (const FieldDef &f : readBack)
                if (f.name == name)
                    candidates.push_back(f);
        bool known = false;
        for (const FieldDef &f : candidates)
            for (const ColumnForm &form : columnForms(f))
                if (!known && form.sql == item) {
                    known = true;
                    if (!form.check.isEmpty())
                        checks.push_back({stored, name, form.check});
                }
        if (!known)
            return QStringLiteral("数据表“%1”的字段“%2”的定义不是本程序的格式：%3").arg(stored, name, item);
    }
    return {};
}

// Indexes: only the program's own, as it writes them.
QString indexDifference(Database &db)
{
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT [name],[tbl_name],[sql] FROM sqlite_master WHERE "
                                                        "[type]='index' AND [sql] IS NOT NULL ORDER BY [name]"))) {
        const QString table = r[1].toString();
        bool ours = false;
        for (const QString &t : ScoreSchema::examIndexedTables())
            ours =
                ours
                || (t.compare(table, Qt::CaseInsensitive) == 0 && r[2].toString() == ScoreSchema::examIndexSql(table));
        if (!ours)
            return QStringLiteral("含有本程序不用的索引“%1”（数据表“%2”）").arg(r[0].toString(), table);
    }
    return {};
}

// The first way the open file differs from the program's own layout, in
// words for the user; empty when it has none. Everything the program reads
// is listed as allowed: every table, column and index as the program writes
// it, the rows the program cannot start without, and the columns of every
// subject registered, as ScoreSchema::fileTableDefs gives them from the
// file's own subjects. Triggers, views and another journal mode are
// refused: a trigger would run on the program's own writes. The checks of
// the columns go to checks when given.
QString layoutDifference(Database &db, std::vector<ColumnCheck> *checks = nullptr)
{
    for (const QVariantList &r : db.rows(QStringLiteral(
             "SELECT [type],[name],[tbl_name] FROM sqlite_master WHERE [type] IN ('trigger','view') ORDER BY [name]")))
        return r[0].toString() == QLatin1String("trigger")
                   ? QStringLiteral("含有触发器“%1”（数据表“%2”）").arg(r[1].toString(), r[2].toString())
                   : QStringLiteral("含有视图“%1”").arg(r[1].toString());
    const QString mode = db.scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
    if (mode != QLatin1String("delete"))
        return QStringLiteral("它被改成了%1，本程序只用%2的数据库文件")
            .arg(journalModeWords(mode), journalModeWords(QStringLiteral("delete")));

    // The subjects the file registers with their columns made; a subject
    // marked new gets its columns when the main window closes. A tsubs the
    // program cannot read is named below, with the table.
    QStringList subjects;
    try {
        for (const QVariantList &r : db.rows(QStringLiteral(
                 "SELECT [Subject] FROM [tsubs] WHERE [isNew] IS NULL OR [isNew]<>1 ORDER BY [Subcode]")))
            if (const QString s = r[0].toString(); !s.isEmpty())
                subjects << s;
    } catch (const DbError &e) {
        logPassed(e, "registered subjects not read for the layout check");
    }
    QHash<QString, QString> subjectOfColumn;
    for (const QString &s : subjects)
        for (const SubjectColumn &c : ScoreSchema::subjectColumns(s))
            if (ScoreSchema::comesAndGoesWithSubject(c))
                subjectOfColumn.insert(c.table.toLower() + QLatin1Char('.') + c.column.toLower(), s);
    const std::vector<TableDef> wanted = ScoreSchema::fileTableDefs(subjects);
    std::vector<TableDef> defs = ScoreSchema::databaseTableDefs();
    // A file made for an export numbers its students itself.
    defs.push_back(ScoreSchema::tStu(true));
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT [name] FROM sqlite_master WHERE [type]='table' ORDER BY [name]"))) {
        // The engine's own: counters, and what ANALYZE leaves.
        bool ours = kEngineTables.contains(r[0].toString().toLower());
        for (const TableDef &t : defs)
            ours = ours || t.name.compare(r[0].toString(), Qt::CaseInsensitive) == 0;
        if (!ours)
            return QStringLiteral("含有本程序不用的数据表“%1”").arg(r[0].toString());
    }
    if (const QString why = indexDifference(db); !why.isEmpty())
        return why;

    std::vector<ColumnCheck> columnChecks;
    for (const TableDef &want : wanted) {
        const QString stored = db.tableName(want.name);
        if (stored.isEmpty())
            return QStringLiteral("缺少数据表“%1”").arg(want.name);
        // The declared types as the file has them: one the program does not
        // declare (BLOB, TEXT) is no type of any field.
        const auto info = db.rows(QStringLiteral("PRAGMA table_info(") + quoteName(stored) + QLatin1Char(')'));
        // What the file must hold, then the columns of the tables' own
        // subjects it need not hold but may: these keep their type.
        std::vector<FieldDef> fields = want.fields;
        const size_t required = fields.size();
        for (const TableDef &t : defs)
            if (t.name.compare(want.name, Qt::CaseInsensitive) == 0)
                for (const FieldDef &f : t.fields)
                    if (!want.field(f.name))
                        fields.push_back(f);
        for (size_t i = 0; i < fields.size(); ++i) {
            const FieldDef &f = fields[i];
            const QVariantList *found = nullptr;
            for (const QVariantList &r : info)
                if (r[1].toString().compare(f.name, Qt::CaseInsensitive) == 0)
                    found = &r;
            if (!found && i >= required)
                continue;
            if (!found) {
                const QString subject =
                    subjectOfColumn.value(want.name.toLower() + QLatin1Char('.') + f.name.toLower());
                if (subject.isEmpty())
                    return QStringLiteral("数据表“%1”缺少字段“%2”").arg(want.name, f.name);
                if (want.name == QLatin1String("tHSR"))
                    return QStringLiteral("科目“%1”在数据表“tHSR”中没有成绩字段").arg(subject);
                return QStringLiteral("科目“%1”在数据表“%2”中没有字段“%3”").arg(subject, want.name, f.name);
            }
            FieldDef has;
            if (!parseDeclaredType((*found)[2].toString(), (*found)[5].toInt() > 0, has) || has.type != f.type)
                return QStringLiteral("数据表“%1”的字段“%2”的类型是“%3”，应为“%4”")
                    .arg(want.name, f.name, (*found)[2].toString(), declaredType(f));
        }
        std::vector<TableDef> forms;
        for (const TableDef &t : defs)
            if (t.name.compare(want.name, Qt::CaseInsensitive) == 0)
                forms.push_back(t);
        if (const QString why = tableDifference(db, stored, forms, subjects, columnChecks); !why.isEmpty())
            return why;
    }
    if (checks)
        *checks = std::move(columnChecks);

    for (const char *table : {"tGrade", "tsubs"})
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + quoteName(QString::fromLatin1(table))).toLongLong()
            == 0)
            return QStringLiteral("数据表“%1”中没有任何记录").arg(QString::fromLatin1(table));
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM [User] WHERE [UN]=?"), {builtinUserName()}).toLongLong() == 0)
        return QStringLiteral("数据表“User”中没有内置用户“%1”").arg(builtinUserName());
    return {};
}

} // namespace

QString layoutProblemOf(Database &db, const QString &path, std::vector<ColumnCheck> *checks)
{
    if (const QString why = coreTablesProblem(db, path); !why.isEmpty())
        return why;
    QString difference;
    try {
        difference = layoutDifference(db, checks);
    } catch (const DbError &e) {
        qCWarning(appLog, "layout check: %s", e.what());
        difference = e.cause();
    }
    if (difference.isEmpty())
        return {};
    return QStringLiteral("数据库文件“%1”不是本程序的数据库格式：%2").arg(native(path), difference);
}

QString storedValueProblem(Database &db, const std::vector<ColumnCheck> &checks)
{
    for (size_t i = 0; i < checks.size();) {
        const QString table = checks[i].table;
        size_t end = i;
        QStringList refused;
        for (; end < checks.size() && checks[end].table == table; ++end)
            refused << QStringLiteral("NOT (") + checks[end].check + QLatin1Char(')');
        const QVariant rowid =
            db.scalar(QStringLiteral("SELECT rowid FROM ") + quoteName(table) + QStringLiteral(" WHERE ")
                      + refused.join(QStringLiteral(" OR ")) + QStringLiteral(" LIMIT 1"));
        if (!rowid.isNull()) {
            for (size_t c = i; c < end; ++c) {
                const QString column = quoteName(checks[c].column);
                const auto row =
                    db.rows(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + quoteName(table)
                                + QStringLiteral(" WHERE rowid=? AND NOT (") + checks[c].check + QLatin1Char(')'),
                            {rowid});
                if (!row.empty())
                    return QStringLiteral("数据表“%1”的字段“%2”中存有不符合该字段规则的值“%3”")
                        .arg(table, checks[c].column, row.front().value(0).toString());
            }
        }
        i = end;
    }
    return {};
}

} // namespace layoutcheck

QString layoutProblem(Database &db, const QString &path)
{
    return layoutcheck::layoutProblemOf(db, path, nullptr);
}

QString upgradedLayoutProblem(Database &db, const QString &path)
{
    try {
        if (const QString why = coreTablesProblem(db, path); !why.isEmpty())
            return why;
        // Triggers and the journal mode are judged before the upgrade writes
        // anything: a trigger would run on its writes.
        const bool foreign =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE [type] IN ('trigger','view')"))
                    .toLongLong()
                > 0
            || db.scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower() != QLatin1String("delete");
        if (foreign)
            return layoutProblem(db, path);
        // An older layout is brought up to date as the program's own upgrade
        // does it; what it cannot mend is named below.
        QStringList failures;
        upgradeTables(db, &failures);
        addTableTPMTJTJ(db, &failures);
        addTableTavgpm(db, &failures);
        std::vector<layoutcheck::ColumnCheck> checks;
        if (const QString why = layoutcheck::layoutProblemOf(db, path, &checks); !why.isEmpty())
            return why;
        if (!failures.isEmpty())
            return QStringLiteral("数据库文件“%1”不能升级到本程序的数据库格式：\n").arg(native(path))
                   + upgradeFailureText(failures);
        if (const QString why = layoutcheck::storedValueProblem(db, checks); !why.isEmpty())
            return QStringLiteral("数据库文件“%1”不是本程序的数据库格式：%2").arg(native(path), why);
        return {};
    } catch (const DbError &e) {
        // The engine's own words to the log; the user reads the cause.
        qCWarning(appLog, "layout check: %s", e.what());
        return e.cause();
    }
}
