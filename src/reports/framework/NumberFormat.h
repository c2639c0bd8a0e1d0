#pragma once

#include <QString>

// The number texts of the reports, from a pattern such as "#0.00", "#0.0#",
// "#0.0", "##0.0#" or "###.0#": a "0" before the point is a digit always
// written, one after it a decimal always written, a "#" after it a decimal
// written when it is not a trailing zero ("###.0#" writes 0.5 as ".5").
//
// The value is rounded on its shortest decimal form (a single's as
// singleText writes it), a half away from zero:
// a float 3.125 (one in 32, in percent) is "3.13" and a sum of 0.125 is
// "0.13", as a person rounding the shown figure would, not as the binary
// value (3.12499...) would. A value that is not finite gives the empty text.
QString formatNum(float value, const QString &pattern);
QString formatNum(double value, const QString &pattern);
