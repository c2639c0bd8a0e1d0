#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

// Prints a QString in test failures.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

inline QStringList list(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out << u(s);
    return out;
}

// A temporary program folder per test; TALLYRA_HOME points at it.
class TempFolder {
public:
    TempFolder() { qputenv("TALLYRA_HOME", m_dir.path().toUtf8()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

private:
    QTemporaryDir m_dir;
};
