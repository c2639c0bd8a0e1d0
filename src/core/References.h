#pragma once

#include <QString>
#include <QVector>
#include <utility>

// Reference writers and lookups shared by the settings and report dialogs.
void rebuildShuduan(float maximum, bool singleSubject);
void saveABCDENames(const QString &n1, const QString &n2, const QString &n3, const QString &n4);
bool getZFOneTwoSubs(QString &zf1, QString &zf2, const QString &grade);
void saveZongFenDim(const QString &year, const QString &grade, float maxs, float es, float liang,
                    float jige, float lows);
QString getGradeName(int gcode);
// Bands of one subject: first = start, second = end.
void getSinSubShuduanEx(const QString &subject, QVector<std::pair<float, float>> &bands);
