#pragma once

#include <QString>
#include <QtGlobal>

// User accounts (table User) and their rights. The account "管理员" (Id 1)
// is built in; its popedom is the rights switch of the whole program: -1
// means rights and login are on, any other value that they are off. Levels
// -1 (super users) and 1 pass every rights check.

QString builtinUserName(); // "管理员"

// The account's popedom; 0 for an empty name, a name without a row or Null.
qint32 getPopeDom(const QString &userName);
// The account's Id; 0 for an empty name, -1 for a name without a row.
qint32 getUserId(const QString &userName);
// Sets (or, for the empty text, clears) the password of the account Id;
// false for an Id below 1, a missing row or a failed write.
bool setUserPwd(const QString &password, qint32 id);
// The highest class number of the class rolls; 0 when there is none or on
// any failure.
qint32 getLastCls();
// The rights text of gstrUser; empty when none.
QString getAdditionalAuthority();
// Whether the current user holds item (a menu token "*7*", a grade, "班" +
// a class label, a subject); unless silent, a refusal is told the user.
bool checkPopeDom(const QString &item, bool silent);

// Whether the typed password opens the account; case is folded. An old
// file's clear-text password is replaced by its hash when it matches.
bool checkUserPwd(const QString &userName, const QString &typed);
// The administrator password of the open database, for opening another
// database file: whether there is one, and whether typed is it.
bool hasAdminPwd();
bool checkAdminPwd(const QString &typed);
