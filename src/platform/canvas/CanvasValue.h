#pragma once

#include <QString>
#include <QVariant>

// A value as a label or field prints it: Null as nothing, a number in its
// shortest form (a Single as singleText prints it: 523.5, 118.95), a date as
// yyyy-MM-dd, text as it is but on one line: a control character (a line
// feed, a tab) a stored value holds prints as a space.
QString canvasText(const QVariant &value);

QString canvasText(double value);
QString canvasText(float value);

// Line breaks as the painter and the exporters take them: CR LF, CR or LF
// all become '\n'.
QString canvasLines(const QString &text);
