#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// Guard of number boxes: called on every change of the box's text.
void checkNumText(QString &text, bool normalise = false);
// Names are matched as whole names: a name stands in the text when it is
// bounded by the text's ends or by characters that cannot be part of it.
bool filterArrayByText(QStringList &out, const QStringList &names, const QString &text);
bool saveSubsRelation(const QStringList &captions);
QString getSysSubOfExcelSub(const QString &caption);
void getSubsInText(const QString &text, QStringList &subjects);
void getClsInText(int maxCls, const QString &text, QVector<qint16> &classes);
QString getLikeTag(int cls, const QVector<qint16> &scienceClasses);
QString getOpSign(const QString &word);
QString getOpSignEx(const QString &phrase);
