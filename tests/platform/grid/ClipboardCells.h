#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

// Reads a cell of clipboard text: lines end at CR LF, cells at a tab.
inline std::function<QVariant(int, int)> cellsOf(const QString &text)
{
    return [text](int line, int cell) -> QVariant {
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        if (line > lines.size())
            return {};
        const QStringList cells = lines[line - 1].split(u'\t');
        return cell > cells.size() ? QVariant() : QVariant(cells[cell - 1]);
    };
}
