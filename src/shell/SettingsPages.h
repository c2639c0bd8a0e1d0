#pragma once

// What the settings dialog's pages read and write, without widgets: the
// user list and the rights switch, the exam types' names and the default
// grade names.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// ---- users

struct UserListItem {
    QString name;  // UN
    QString group; // Groups, empty for Null
};

// The accounts in stored order; a row without a name is left out.
std::vector<UserListItem> userListItems();

// Whether the account may manage users: level -1 (a super user) or 1 (the
// built-in account while rights are off).
bool canManageUsers(const QString &userName);

// The rights switch (popedom of the account Id 1): on when -1. Nothing when
// that row is missing.
std::optional<bool> rightsSwitch();
// Stores the switch: -1 for on, 1 for off. False when the row is missing.
bool storeRightsSwitch(bool on);

// Deletes the first account of that name (not the built-in one); false
// when there is none.
bool deleteUser(const QString &userName);

// ---- exam types

// A name as the exam-type grid stores it: without leading and trailing
// blanks.
QString trimmedTesttName(const QVariant &typed);
// Deletes the exam types whose name is the empty text.
void delBlankTestt();

// ---- grades

// The twelve default grade names, by code from 1.
const QStringList &defaultGradeNames();
// Gives the grades of codes 1 to 12 their default names; other codes keep
// theirs. One transaction.
void restoreGradeNames();
