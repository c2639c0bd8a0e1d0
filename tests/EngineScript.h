#pragma once

// A script run on a connection's engine directly, past the layer's own
// checks: how another program (the sqlcipher shell, a sync tool) changes a
// file, for a fixture the program itself would refuse to make (a file
// turned to a write-ahead log and written on).

#include "platform/db/Database.h"

#include <QString>
#include <sqlite3.h>
#include <stdexcept>

inline void engineScript(Database &db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string why = error ? error : "engine error";
        sqlite3_free(error);
        throw std::runtime_error(why);
    }
}
