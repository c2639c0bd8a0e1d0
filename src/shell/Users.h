#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <optional>

class Database;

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

// The administrator password stored in the school of db: Null when it has
// none or the file has no administrator.
QVariant storedAdminPassword(Database &db);
enum class AdminAnswer { Right, Wrong, Cancelled };
// The question asked before a school's file is taken or acted on as a whole:
// when stored is a password, "请您输入数据库《title》的管理员密码:" in a
// masked box, the answer compared case folded; Right without a question when
// there is none. typed, when given, gets the answer.
AdminAnswer askAdminPassword(const QString &title, const QVariant &stored, QString *typed = nullptr);
// The same question where a file may be read in more than one state (a
// crash's journal that may be another copy's): the one answer must be the
// password of every state that has one.
AdminAnswer askAdminPassword(const QString &title, const QVariantList &stored, QString *typed = nullptr);
// Whether typed, as the question takes it, is the password of every state
// in stored that has one.
bool adminPasswordFits(const QString &typed, const QVariantList &stored);

// ---- the user editor's accounts

// The kind of an account, stored in Groups (and popedom): "管理组" (-1),
// "统分组" (0) or a subject's group, the subject followed by "组" (0).
// Numbered as the user editor's options.
enum class UserType { None = -1, Super = 0, Scorer = 1, SubjectGroup = 2 };

struct UserAccount {
    QString name;                       // UN
    std::optional<QString> fullName;    // FUN; none or empty: Null
    std::optional<QString> description; // Description; none or empty: Null
    // Read: None when Groups is Null. Written: None leaves Groups and
    // popedom as they are (Null in a new row).
    UserType type = UserType::None;
    QString group;  // Groups as stored; for SubjectGroup the group written (empty: Null)
    QString rights; // AdditionalAuthority, empty for Null
};

// The names of the accounts other than the built-in one, in Id order.
QStringList userNames();
// The subject groups that an account may join: each subject of tsubs, in
// subject-code order, followed by "组".
QStringList subjectGroups();
// The subject of a group name ("英语听力组" -> "英语听力").
QString groupSubject(const QString &group);
// The account of that Id; none when there is no such row.
std::optional<UserAccount> readUserAccount(qint32 id);
// Empty when typed may name an account (after trimming): not empty, not the
// built-in account, no character that shows nothing or turns the writing
// direction; otherwise the message for the user.
QString userNameProblem(const QString &typed);
// Stores the account under its name, trimmed: the first row of that name (Id
// order) is changed, or a new row added. A name userNameProblem refuses is
// refused (DbError) and nothing is written.
void writeUserAccount(const UserAccount &account);
