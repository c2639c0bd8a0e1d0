#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A temporary program folder per test; TALLYRA_HOME points at it.
class TempFolder {
public:
    TempFolder() { qputenv("TALLYRA_HOME", m_dir.path().toUtf8()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
};
