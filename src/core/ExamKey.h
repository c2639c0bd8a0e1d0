#pragma once

#include <QString>
#include <QStringList>

// Grade names to codes, class labels to numbers, and small reference lookups.

qint16 getGcode(const QString &grade);
qint16 getClsFromLabel(const QString &label);
bool isGroupClassLabel(const QString &label);
QString clsLabel(int cls); // 3 -> "3班"
qint32 getMaxCls(const QString &year, const QString &grade);
float getSubBLInZP(const QString &year, const QString &grade, const QString &subject, int index);
qint16 getPMTJTJ(const QString &grade, const QString &subject);
QString getFieldOfCaption(const QString &caption);

// The school-year label of a calendar year: 2008 -> "2008~2009学年".
QString schoolYearLabel(int year);
// The label of the current date's calendar year (the month plays no part).
QString currentSchoolYear();
