#pragma once

#include "QtApp.h"
#include "FixtureKey.h"
#include "TemplateDatabase.h"
#include "TestSupport.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "platform/db/Database.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <ostream>

inline QApplication &testApp()
{
    return qtApp();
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
        copyTemplateDatabase(path);
        return path;
    }
    void openDatabase(const QString &name = QStringLiteral("test.mdb"))
    {
        gDB.open(makeDatabase(name), FixtureKey::key());
    }
};
