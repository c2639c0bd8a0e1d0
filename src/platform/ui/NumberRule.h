#pragma once

#include <QString>
#include <limits>

// The one rule by which a typed number is read, in a number box, a grid
// cell, a paste or an import: the text is taken whole or refused, never
// cleaned into another number ("-85" is not 85, "12abc" not 12, "1e3" not
// 1000). Full-width digits, point, minus and plus read as their plain forms
// and blanks around the number are ignored.
struct NumberForm {
    // Integer refuses a fraction. The settings whose reading says so take
    // it: RoundedInteger rounds it half to even (2.5 is 2, 3.5 is 4),
    // WholePart keeps the largest whole number not above it (2.7 is 2).
    enum Kind { Integer, Decimal, RoundedInteger, WholePart };
    enum Sign { Unsigned, Signed };
};

// What a text reads as, taken whole.
struct NumberReading {
    enum State { Empty, Number, Refused } state = Empty;
    double value = 0;
    QString text; // the clean text of a number
    QString why;  // for a refused text: the message, naming the box
};
NumberReading readNumberText(const QString &text, const QString &name, NumberForm::Kind kind, NumberForm::Sign sign,
                             double most = std::numeric_limits<double>::infinity());

namespace numberrule {
// The plain forms of full-width characters (digits, point, signs, letters)
// and of the ideographic full stop as a point.
QString plainText(QString text);
QChar plainChar(QChar c);
// Whether text can stand in a number box while it is typed: digits, at
// most one point, a sign only in front, blanks only around.
bool numberLike(const QString &text);
double roundHalfEven(double v);
} // namespace numberrule
