#pragma once
// The rows of a .txt output as a reader of delimited text takes them, with
// ":" as the separator and the double quote as the text delimiter: a field
// in quotes is taken whole, a doubled quote in it is one quote; the ";"
// that ends a row is no field of it.
#include "TestSupport.h"

#include <QString>
#include <QStringList>
#include <vector>

inline QStringList delimitedFields(QString line)
{
    if (line.endsWith(u';'))
        line.chop(1);
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u':') {
            out << field;
            field.clear();
        } else {
            field += c;
        }
    }
    out << field;
    return out;
}

// Each row's fields, a row ending at a ";" outside quotes (the line break
// after it no part of the next); an empty row (between pages) has none.
inline std::vector<QStringList> textRows(const QString &file)
{
    std::vector<QStringList> out;
    const QString text = QString::fromUtf8(readFile(file));
    QString row;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            out.push_back(delimitedFields(row));
            row.clear();
        } else if (c != u'\n' || !row.isEmpty() || quoted) {
            row += c;
        }
    }
    out.push_back(row.isEmpty() ? QStringList() : delimitedFields(row));
    return out;
}
