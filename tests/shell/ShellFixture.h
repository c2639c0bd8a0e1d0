#pragma once

#include "QtApp.h"
#include "TestSupport.h"
#include "db/CreateDB.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

inline QApplication &testApp()
{
    return qtApp();
}

// A complete new score database, built once per run and copied per test.
inline QString templateDatabase()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("template.mdb"));
        CreateDB builder([] { return QDateTime(QDate(2024, 9, 1), QTime(8, 0)); });
        builder.CreateDatabase(p, false, false, QString());
        return p;
    }();
    return path;
}

// A program folder of its own per test; gstrAppPath points at it.
struct ShellFixture : ::testing::Test {
    TempFolder folder;

    void SetUp() override
    {
        testApp();
        gstrAppPath = folder.path();
        gstrUser.clear();
        gstrAuthority.clear();
    }
    void TearDown() override
    {
        gDB.close();
        gstrUser.clear();
        gstrAuthority.clear();
    }

    // A copy of the new database under name in the program folder.
    QString makeDatabase(const QString &name)
    {
        const QString path = folder.file(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(templateDatabase(), path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    void openDatabase(const QString &name = QStringLiteral("test.mdb"))
    {
        gDB.open(makeDatabase(name), ScoreSchema::dbPassword());
    }
};
