#pragma once

#include "platform/ui/ListBox.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Readers of what the user chose in class and subject lists.
void getSelCls(QVector<qint16> &classes, const ListBox &list);
// The classes left unticked: (0) when every class is ticked; 0班 (the
// students without a class) left out is a 0 after the numbered classes,
// and (0, 0) when it is the only one.
void getUnSelCls(QVector<qint16> &classes, const ListBox &list);
void getUnSelClsEx(QVector<qint16> &classes, const ListBox &list);
void getSelSubs(QStringList &subjects, const ListBox &list, bool addTotal);

// The six limits of a subject in a school year and grade.
struct SubDim {
    float maxs = 100, es = 90, liang = 80, jige = 60, lows = 20, discount = 1;
};
SubDim getSubDim(const QString &year, const QString &grade, const QString &subject);

// The four level names, index 0 to 3 for codes 1 to 4.
void getABCDENames(QStringList &names);

QString getChineseNum(int n);
QString getStsItemName(int item);
QString getRankField(const QString &totalField);
QString getVerticalText(const QString &text);
