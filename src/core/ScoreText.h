#pragma once

#include <QString>
#include <QVariant>

#include <optional>

#include "platform/base/SingleText.h" // singleText: how every single-precision value prints

// The two readers of score texts.
//
// scoreValue: the value of a text's leading number, as scores are read for
// totals, counts and comparisons. Blanks, tabs and line feeds are skipped
// wherever they stand; a sign, digits with at most one decimal point and an
// exponent (E or D) are read; "&H" and "&O" read hexadecimal and octal;
// reading stops at the first other character; no leading number gives 0
// ("85分" -> 85, "缺考" -> 0). Full-width digits, point, signs and blanks
// read as their plain forms, as the number rule reads them ("１２" -> 12,
// "＋１２" -> 12), so a text that rule reads whole has that value here too.
double scoreValue(const QString &text);

// isNumericText: whether the whole text is one number (digits with an
// optional sign, decimal point and exponent; blanks around it allowed). An
// empty text, "-" or "." alone is not numeric. Plain characters only: a
// stored score is asked through wholeScore.
bool isNumericText(const QString &text);

// A stored score that is one number as a whole, read with the number rule's
// forms (full-width digits, point and signs as plain ones, blanks around it
// ignored), with scoreValue's value; none for a blank or a text that is not
// one number ("缺考", "12分"). For the readers that take only a number.
std::optional<double> wholeScore(const QString &text);

// Whether a score field holds a score at all: Null, empty or only blanks is
// no score (and is left out of every count, sum, extreme and average).
bool hasScore(const QVariant &value);
bool hasScore(const QString &text);

// Whether a text holds any digit: a score text without one (缺考) is a word
// that counts 0; one with a digit must read whole as a number.
bool holdsDigit(const QString &text);
