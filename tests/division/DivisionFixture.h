/*
 * Gives each division test a score database of its own and small helpers to fill it and read it
 * back. SetUp copies the template into a temporary folder, opens the copy as gDB and looks up the
 * destination grade's code, so rows can be inserted only after it has run. addScore and addRoll
 * build a map of columns and hand it to insert, while roll and dump turn table rows into strings
 * that a test can compare whole. TearDown closes gDB and clears the login globals.
 */
#pragma once

#include "TemplateDatabase.h"
#include "FixtureKey.h"
#include "TestSupport.h"
#include "core/ExamKey.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "division/DicMol.h"
#include "platform/db/Database.h"

#include <QVariantMap>
#include <gtest/gtest.h>

// A fresh score database as gDB. The destination is 2024~2025学年 初二年;
// the source exam is 2023~2024学年 下学期 期末考 of 初一年.
struct DivisionFixture : ::testing::Test {
    TempFolder folder;
    const QString year = QStringLiteral("2024~2025学年");
    const QString grade = QStringLiteral("初二年");
    const QString souYear = QStringLiteral("2023~2024学年");
    const QString souGrade = QStringLiteral("初一年");
    const DicSource source{souYear, QStringLiteral("下学期"), souGrade, QStringLiteral("期末考")};
    // Code of the destination grade, looked up once gDB is open; it is 0 until then.
    int g = 0;

    void SetUp() override
    {
        const QString path = folder.file(QStringLiteral("test.mdb"));
        copyTemplateDatabase(path);
        gDB.open(path, FixtureKey::key());
        g = getGcode(grade);
        // Logged in as the built-in administrator, as the program starts.
        gstrUser = QStringLiteral("管理员");
        gstrAuthority.clear();
    }
    void TearDown() override
    {
        // The folder is a member and is destroyed after TearDown, so the file in it is closed by
        // then.
        gDB.close();
        gstrUser.clear();
        gstrAuthority.clear();
    }

    static DicOptions options(int seatMethod = 0, bool boysFirst = true, bool others = false)
    {
        DicOptions o;
        o.subjects = {QStringLiteral("语文"), QStringLiteral("数学")};
        o.seatMethod = seatMethod;
        o.boysFirst = boysFirst;
        o.includeOthers = others;
        return o;
    }

    void insert(const QString &table, const QVariantMap &fields)
    {
        QStringList cols, marks;
        QVariantList values;
        // One pass fills all three lists, which keeps name, mark and value in step: two fields a
        // and b give (a,b) VALUES (?,?), with the values bound in the same order.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            cols << quoteName(it.key());
            marks << QStringLiteral("?");
            values << it.value();
        }
        gDB.exec(QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                     .arg(quoteName(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    }
    // A source score row: 语文 = total, 数学 = 0 (as text).
    void addScore(int id, const QString &sex, double total, QVariantMap extra = {})
    {
        // Unless overridden, the stored 总分 is 999 whatever the subjects add up to, the same for
        // each student, so ranking by it could not reproduce the order of the 语文 marks.
        QVariantMap f = {{"Year", source.year},          {"XueQi", source.xueqi},
                         {"TestT", source.testt},        {"Grade", getGcode(source.grade)},
                         {"ID", id},                     {"stname", QStringLiteral("学生%1").arg(id)},
                         {"stsex", sex},                 {"语文", QString::number(total)},
                         {"数学", QStringLiteral("0")},  {"总分", 999}};
        // Entries of extra replace the defaults above by exact key: a name spelt with other
        // capitals is added as a second column instead of replacing the value.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            f[it.key()] = it.value();
        insert(QStringLiteral("tHSR"), f);
    }
    void addRoll(int id, QVariantMap extra = {})
    {
        QVariantMap f = {{"Year", year}, {"Grade", g}, {"ID", id}, {"StName", QStringLiteral("学生%1").arg(id)}};
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            f[it.key()] = it.value();
        insert(QStringLiteral("tXNCN"), f);
    }

    // "id:cls:num" of the roll (or another table) of the destination, by ID.
    QStringList roll(const QString &table = QStringLiteral("tXNCN"))
    {
        // The rowid settles the order of rows that share an ID. A null class or seat leaves its
        // part empty, as in "5::".
        QStringList out;
        for (const auto &r : gDB.rows(QStringLiteral("SELECT [ID],[cls],[num] FROM %1 WHERE [Year]=? AND [Grade]=? "
                                                     "ORDER BY [ID],rowid")
                                          .arg(quoteName(table)),
                                      {year, g}))
            out << QStringLiteral("%1:%2:%3").arg(r[0].toString(), r[1].toString(), r[2].toString());
        return out;
    }
    // Every row of a table, as text, in storage order.
    QStringList dump(const QString &table)
    {
        QStringList out;
        for (const auto &r : gDB.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteName(table)))) {
            QStringList cells;
            // Nulls are spelt out so that a null cell and an empty text do not compare as equal.
            for (const QVariant &v : r)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};
