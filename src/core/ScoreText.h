#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

#include "platform/base/SingleText.h" // singleText: how every single-precision value prints

// How every reader reads a stored score text: totals, ranks, the sort,
// counts, the overall evaluation, conversion, composites, the user-defined
// tables and every report that prints a value or a difference.
//
// Blanks are every space and every control or format character (a space, a
// tab, a line feed or return, the no-break and ideographic spaces, a zero
// width space) and are skipped wherever they stand, so "7\n0" reads 70 and
// "\u00a085" reads 85. Full-width forms read as their plain ones
// ("８５．５" is 85.5, "８５Ｅ１" 850, as "85E1"). After an optional sign come digits with at
// most one decimal point and an optional exponent (E or D: "1D1" is 10);
// "&H" and "&O" read hexadecimal and octal ("&H1F" is 31). Reading stops at
// the first other character; a text without a leading number is worth 0
// ("85分" -> 85, "缺考" -> 0), and so is a number too large for any score.
struct ScoreReading {
    bool present = false; // any character that is not blank: a score at all
    double value = 0;     // the leading number's value
    int decimals = 0;     // the decimals that value is written with ("85.50分" 2, "8.55E1" 1)
    bool whole = false;   // the whole text is that one number ("85", "&H1F"; not "85分", "缺考")
};
ScoreReading readScore(QStringView text);

// The value of readScore, for the readers of totals, counts and comparisons.
double scoreValue(const QString &text);

// How a stored score prints in every report, card and user table: a text
// that reads whole as one number prints as that number, as a single
// ("８．５Ｅ１", "85.0" and "7\n0" print 85, 85 and 70, "&H1F" 31, "－３" -3),
// so that no stored form changes what a page shows or how it is laid out;
// any other text (缺考, "85分") prints as stored. A null stays null; any
// other value prints as its text does.
QString printedScore(const QString &stored);
QVariant printedScore(const QVariant &stored);

// The text a file's score cell is stored as when it reads whole: its value
// written with the decimals it was given ("８５" 85, "85.50" 85.50,
// "８．５Ｅ１" 85, "&H1F" 31). Only for a reading that is whole.
QString storedScoreText(const ScoreReading &reading);

// The same reading in SQL for an expression (a quoted field): its value,
// Null where there is no score. A sort or a filter in a query reads scores
// through it, never by CAST.
QString scoreSql(const QString &expression);

// Whether a character is a blank to the score readers.
bool isScoreBlank(QChar c);

// isNumericText: whether the whole text is one number (digits with an
// optional sign, decimal point and exponent; blanks around it allowed). An
// empty text, "-" or "." alone is not numeric. Plain characters only: a
// stored score is asked through wholeScore.
bool isNumericText(const QString &text);

// The class a grid's class cell holds: the number its text is, 0 for an
// empty text or one that is not a number (a student without a class).
int classCellNumber(const QString &text);

// A stored score that is one number as a whole (readScore's whole), with
// its value; none for a blank or a text that is not one number ("缺考",
// "12分"). For the readers that take only a number.
std::optional<double> wholeScore(const QString &text);

// Whether a score field holds a score at all: Null, empty or only blanks
// (readScore's blanks) is no score (and is left out of every count, sum, extreme and average).
bool hasScore(const QVariant &value);
bool hasScore(const QString &text);

// Whether a text holds any digit: a score text without one (缺考) is a word
// that counts 0; one with a digit must read whole as a number.
bool holdsDigit(const QString &text);
