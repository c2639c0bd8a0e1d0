#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rights text of an account: "*j*" for each menu function j it may use
// (0 to 50, ascending), then "+" and a name for each grade, "+班" and a class
// label ("3班") for each class and "+" and a name for each subject, joined
// without blanks: "*7**22*+高一年+班1班+语文".
//
// A right is held only when the text holds that whole entry: the subject
// "英语听力" does not grant "英语", nor the class 11班 the class 1班.

constexpr int kMenuRightCount = 51;

struct RightsText {
    QList<int> items;     // menu functions, in text order
    QStringList entries;  // grades, "班" + class labels and subjects, in text order
};

RightsText parseRights(const QString &text);
QString buildRightsText(const QList<int> &items, const QStringList &grades, const QStringList &classLabels,
                        const QStringList &subjects);

// Whether the rights text holds item: a menu token ("*7*"), a grade, a
// class item ("班" + label) or a subject.
bool holdsRight(const QString &rightsText, const QString &item);

// The token of menu function j: "*j*".
QString menuRightToken(int j);
// The captions of the user editor's boxes of menu functions 0 to 50.
QStringList menuRightCaptions();

// Defined only by a test library, never by the program: while it returns
// true, every door's own rights question lets everything pass, so that the
// guard the database connection holds is tried alone.
bool doorRightsChecksOff() __attribute__((weak));
inline bool doorChecksSwitchedOff()
{
    return doorRightsChecksOff && doorRightsChecksOff();
}
