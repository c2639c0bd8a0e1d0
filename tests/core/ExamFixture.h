/*
 * Gives each test its own score database: SetUp copies the template file into a temporary folder
 * and opens it as the global gDB, and TearDown closes it again. Code under test that goes through
 * gDB therefore works on this copy. Tests put rows in with addRow and read them back with fieldOf,
 * both set to the fixture's exam type unless another is passed.
 */
#pragma once

#include "TemplateDatabase.h"
#include "FixtureKey.h"
#include "TestSupport.h"
#include "core/Exam.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <QVariantMap>

// A fresh score database opened as gDB, with helpers for score rows of one
// exam: 2024~2025学年, 上学期, 期中考, 初一年 (grade code 1).
struct ExamFixture : ::testing::Test {
    TempFolder folder;
    const QString year = QStringLiteral("2024~2025学年");
    const QString xueqi = QStringLiteral("上学期");
    const QString testt = QStringLiteral("期中考");
    const QString grade = QStringLiteral("初一年");

    Exam exam() const { return Exam::of(year, xueqi, testt, grade); }

    void SetUp() override
    {
        const QString path = folder.file(QStringLiteral("test.mdb"));
        copyTemplateDatabase(path);
        gDB.open(path, FixtureKey::key());
    }
    void TearDown() override { gDB.close(); }

    // Adds a tHSR row of the exam; fields holds extra columns (scores, ranks...).
    qint64 addRow(int id, int cls, const QVariantMap &fields = {}, const QString &testType = QString())
    {
        QStringList cols = {QStringLiteral("[ID]"), QStringLiteral("[Year]"), QStringLiteral("[XueQi]"),
                            QStringLiteral("[TestT]"), QStringLiteral("[Grade]"), QStringLiteral("[cls]"),
                            QStringLiteral("[stname]")};
        // A cls of 0 or less is stored as Null, a student without a class. The grade is the
        // literal 1, so it must agree with the grade member for exam() to find these rows.
        QVariantList values = {id, year, xueqi, testType.isEmpty() ? testt : testType, 1,
                               cls > 0 ? QVariant(cls) : QVariant(), QStringLiteral("学生%1").arg(id)};
        QStringList marks = {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"),
                             QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?")};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            // A field given here replaces the default of the same name.
            const int given = cols.indexOf(QLatin1Char('[') + it.key() + QLatin1Char(']'), 0);
            // The value is swapped in place because its column and mark are already listed; the
            // name must match in case too.
            if (given >= 0) {
                values[given] = it.value();
                continue;
            }
            cols << QLatin1Char('[') + it.key() + QLatin1Char(']');
            values << it.value();
            marks << QStringLiteral("?");
        }
        gDB.exec(QStringLiteral("INSERT INTO tHSR(%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
        return gDB.lastInsertRowid();
    }

    // Matches on ID and TestT alone, so one student's rows in two years or grades are not told
    // apart.
    QVariant fieldOf(int id, const QString &field, const QString &testType = QString())
    {
        return gDB.scalar(QStringLiteral("SELECT [%1] FROM tHSR WHERE ID=? AND TestT=?").arg(field),
                          {id, testType.isEmpty() ? testt : testType});
    }
};
