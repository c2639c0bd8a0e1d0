#pragma once

// For the tests of writers that must refuse what lies outside a user's
// rights: the login of such a user, and a fingerprint of the whole
// database (its schema, every table's columns and rows) to show that
// nothing changed.

#include "db/Globals.h"
#include "platform/db/Database.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

// A user with level 0 whose rights are only those of the rights text.
// Taken by value: a caller may pass gstrUser and gstrAuthority themselves.
inline void loginWithRights(const QString name, const QString rights)
{
    // The account is made by the administrator: a user logged in before
    // may not write the user table.
    gstrUser = QStringLiteral("管理员");
    gstrAuthority.clear();
    gDB.exec(QStringLiteral("DELETE FROM [User] WHERE UN=?"), {name});
    gDB.exec(QStringLiteral("INSERT INTO [User](UN, popedom, AdditionalAuthority) VALUES (?,0,?)"), {name, rights});
    gstrUser = name;
    gstrAuthority = rights;
}

// While it lives, the fixture writes its own rows as the administrator,
// whoever is logged in: the connection's guard holds a limited user to
// that user's rights, the test's set-up too.
struct AsAdministrator {
    QString user = gstrUser, rights = gstrAuthority;
    AsAdministrator()
    {
        gstrUser = QStringLiteral("管理员");
        gstrAuthority.clear();
    }
    ~AsAdministrator()
    {
        gstrUser = user;
        gstrAuthority = rights;
    }
    AsAdministrator(const AsAdministrator &) = delete;
    AsAdministrator &operator=(const AsAdministrator &) = delete;
};

inline QByteArray databaseHash()
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    const auto feed = [&h](const QVariantList &row) {
        for (const QVariant &v : row)
            h.addData(v.isNull() ? QByteArray("\x01") : QByteArray("\x02") + v.toString().toUtf8() + '\x03');
        h.addData(QByteArray("\n"));
    };
    // The schema as stored: tables, columns, indexes.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        feed(r);
    for (const QString &table : gDB.tables()) {
        h.addData(table.toUtf8());
        for (const QVariantList &r : gDB.rows(QStringLiteral("PRAGMA table_info(%1)").arg(quoteName(table))))
            feed(r);
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT rowid,* FROM %1 ORDER BY rowid").arg(quoteName(table))))
            feed(r);
    }
    return h.result().toHex();
}
