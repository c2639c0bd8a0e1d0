/*
 * Gives each division report test its own encrypted-key database copy, opened as the global gDB,
 * and helpers that fill it with score rows, roll rows and division settings. SetUp must run before
 * any helper, since they write through gDB and store the grade code it puts in g. The year and
 * grade members go into the inserted rows and into the settings alike, so a report built from
 * those settings asks for the rows the test added.
 */
#pragma once

#include "QtApp.h"
#include "FixtureKey.h"
#include "TemplateDatabase.h"
#include "TestSupport.h"
#include "core/ExamKey.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "reports/division/DivisionReports.h"

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Found by gtest through argument-dependent lookup, as QString is in the global namespace too; a
// failed comparison then prints readable text.
inline std::ostream &operator<<(std::ostream &os, const QString &s)
{
    return os << s.toStdString();
}

// A fresh database as gDB with a divided grade: 2024~2025学年 初二年, its
// division rows (上学期 分班成绩) and its roll, added by each test.
struct DivisionReportFixture : ::testing::Test {
    TempFolder folder;
    const QString year = QStringLiteral("2024~2025学年");
    const QString grade = QStringLiteral("初二年");
    int g = 0;
    // Shared by addDicRow and addRoll, so a roll row never gets the ID of a division row: one
    // addDicRow and then one addRoll give IDs 1 and 2.
    int nextId = 1;
    std::unique_ptr<UiRecorder> ui;

    void SetUp() override
    {
        qtApp();
        copyTemplateDatabase(folder.file(QStringLiteral("test.mdb")));
        gDB.open(folder.file(QStringLiteral("test.mdb")), FixtureKey::key());
        g = getGcode(grade);
        ui = std::make_unique<UiRecorder>();
    }
    void TearDown() override
    {
        // The database closes last here, and folder, being a member, is destroyed only after
        // TearDown, when the file in it is no longer open.
        releaseRpt();
        ui.reset();
        gDB.close();
    }

    // Columns, marks and values are built in one pass over the map, so the nth value binds to the
    // nth column. The map needs at least one field, as empty lists give invalid SQL.
    void insert(const QString &table, const QVariantMap &fields)
    {
        QStringList cols, marks;
        QVariantList values;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            cols << quoteName(it.key());
            marks << QStringLiteral("?");
            values << it.value();
        }
        gDB.exec(QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                     .arg(quoteName(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    }
    // A division row: 语文 holds the score, 数学 0 and 英语 the arts score;
    // the stored totals hold 999 to show they are never read nor written.
    void addDicRow(int cls, const QString &sex, const QString &chinese, const QString &english = QStringLiteral("0"))
    {
        insert(QStringLiteral("tHSR"),
               {{"Year", year}, {"XueQi", QStringLiteral("上学期")}, {"TestT", QStringLiteral("分班成绩")},
                {"Grade", g}, {"cls", cls}, {"ID", nextId}, {"stname", QStringLiteral("学生%1").arg(nextId)},
                {"stsex", sex}, {"语文", chinese}, {"数学", QStringLiteral("0")}, {"英语", english},
                {"blnTongji", 1}, {"总分一", 999}, {"总分二", 999}});
        ++nextId;
    }
    void addRoll(int cls, int num, const QString &name, const QString &sex = QStringLiteral("男"))
    {
        insert(QStringLiteral("tXNCN"), {{"Year", year}, {"Grade", g}, {"cls", cls}, {"num", num},
                                         {"ID", nextId++}, {"StName", name}, {"stSex", sex}});
    }
    void setDicT(const QString &kind, const QString &subs, const QString &subsEx, const QString &like,
                 const QString &wenke)
    {
        QVariantMap f = {{"DesYear", year}, {"DesGrade", g}, {"DicT", kind}};
        const std::pair<const char *, QString> texts[] = {
            {"subs", subs}, {"subsEX", subsEx}, {"LikeClss", like}, {"WenkeClss", wenke}};
        // An empty text leaves its column out of the INSERT, so the row holds the column's default
        // there, not an empty string.
        for (const auto &[field, text] : texts)
            if (!text.isEmpty())
                f[QString::fromUtf8(field)] = text;
        insert(QStringLiteral("TdicT"), f);
    }
    QStringList storedTotals()
    {
        // Rowid order lets lists taken before and after a report be compared row by row; an
        // untouched addDicRow row reads "999/999".
        QStringList out;
        for (const auto &r : gDB.rows(QStringLiteral("SELECT [总分一],[总分二] FROM tHSR ORDER BY rowid")))
            out << r[0].toString() + QLatin1Char('/') + r[1].toString();
        return out;
    }

    // Settings as a dialog hands them over on a page 10,000 by 14,000 twips.
    RptSettings settings(const QVector<qint16> &classes = {1}) const
    {
        RptSettings s;
        s.printWidth = 10000;
        s.printHeight = 14000;
        s.schoolYear = year;
        s.gradeName = grade;
        s.classes = classes;
        s.titleStyle.text = QStringLiteral("标题");
        s.footnoteStyle.text = QStringLiteral("总分=语文+数学");
        return s;
    }
};
