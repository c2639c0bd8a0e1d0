#pragma once

#include "db/CreateDB.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

// Each test runs in a process of its own, so a database made once per process
// would be made once per test. A CTest fixture makes the templates once per
// run (make_test_templates) and names their folder in
// TALLYRA_TEST_TEMPLATES; a test executable run by hand makes its own once.

// "Now" for the date-dependent default rows of every test database.
inline QDateTime testClock()
{
    return QDateTime(QDate(2024, 9, 1), QTime(8, 0));
}

// The template name from the run's folder, or the one make built in this
// process.
inline QString templateFile(const QString &name, const std::function<void(const QString &path)> &make)
{
    const QString folder = qEnvironmentVariable("TALLYRA_TEST_TEMPLATES");
    if (!folder.isEmpty() && QFileInfo(QDir(folder).filePath(name)).isFile())
        return QDir(folder).filePath(name);
    static QTemporaryDir own;
    const QString path = own.filePath(name);
    if (!QFileInfo(path).isFile())
        make(path);
    return path;
}

// Makes a new score database at path as CreateDatabase does at testClock().
inline void makeTemplateDatabase(const QString &path)
{
    CreateDB(testClock).CreateDatabase(path, false, false, QString());
}

// A new score database as CreateDatabase makes it at testClock().
inline QString templateDatabase()
{
    return templateFile(QStringLiteral("template.mdb"), makeTemplateDatabase);
}

// A writable copy of a template at path, replacing whatever stood there.
inline void copyTemplate(const QString &from, const QString &path)
{
    QFile::remove(path);
    if (!QFile::copy(from, path))
        throw std::runtime_error("cannot copy " + from.toStdString() + " to " + path.toStdString());
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

inline void copyTemplateDatabase(const QString &path)
{
    copyTemplate(templateDatabase(), path);
}
