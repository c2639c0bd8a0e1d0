#pragma once

// The rows of a score file that name another student than the one their
// class and number (by room: room and seat) found. The rows go by place,
// never by name: the user is told which of them to check.

#include "ImportLayout.h"
#include "ScoreSheetReader.h"
#include "shell/RenameRights.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Whether two names are the same name, compared in one normal form: full-
// and half-width forms alike ("Ａｎｎａ" is Anna), letter case, blanks and
// characters that show nothing (a zero-width space, a direction mark, a
// control character) anywhere do not count ("张 三" and "石\u200B瑶" are
// 张三 and 石瑶).
bool sameStudentName(const QString &a, const QString &b);

// A name as the listing shows it: every character that shows nothing but
// the plain blank named by its code point ("石〔U+200B〕磊"), so that the
// user sees what differs.
QString shownStudentName(const QString &name);

// Lists row r in the report when its name is not held, the name of the
// student it was written to; a row or a student without a name is not
// compared.
void noteOtherName(ImportResult &report, const ImportLayout &layout, const ScoreSheetRow &r, const QString &held);
