#pragma once

#include "platform/ui/ListBox.h"

#include <QString>
#include <QStringList>

// Fillers of the exam-key selectors. Each reads gDB and fills the box.
bool iniCmbGrade(ListBox &box);
bool iniLstGrade(ListBox &box);
bool iniCmbYear(ListBox &box);
bool iniCmbXueqi(ListBox &box);
bool iniCmbTestt(ListBox &box);
bool iniCmbTesttInABSR(ListBox &box, const QString &year, const QString &xueqi, const QString &grade);
bool iniCmbTesttInHSR(ListBox &box, const QString &year, const QString &xueqi, const QString &grade);
bool iniCmbCls(ListBox &box, const QString &year, const QString &grade);
bool iniLstCls(ListBox &box, const QString &year, const QString &grade);
void iniLstSubs(ListBox &box, bool append);
void iniCmbSubs(ListBox &box, bool append);
void iniLstTestt(const QString &year, const QString &grade, const QString &xueqi, ListBox &box);
// A grade's saved order of report subjects; one empty element when none.
void getSubOrder(QStringList &order, const QString &grade);
