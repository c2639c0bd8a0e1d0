#pragma once

#include <QString>
#include <vector>

// Which bound parameters of an INSERT ... VALUES or an UPDATE ... SET land
// directly in which column, read from the statement's text. A parameter
// inside an expression ("=? + 1") or a SELECT as the source is not a
// target: the layer converts only values that go into a column as they are.
struct WriteTargets {
    struct Target {
        int parameter = 0;  // 1-based, as sqlite3_bind_* counts
        QString column;     // named in the statement; empty when by position
        int position = -1;  // column position for an INSERT without a list
    };
    QString schema; // empty for main
    QString table;
    std::vector<Target> targets;
    bool empty() const { return targets.empty(); }
};

// Empty targets when the statement is not a write of that form.
WriteTargets parseWriteTargets(const QString &sql);
