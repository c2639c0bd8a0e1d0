#pragma once

#include "core/Exam.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <memory>

// The score rows of an exam (one class when cls >= 1, the students without
// a class when 0, as 0班 shows them, the whole grade when cls is a group
// label, -1) ordered by one field. A subject orders by the
// value of its scores: blanks first ascending and last descending, a text
// without a leading number as 0. Any other field keeps the database's order
// of its values. Rows of equal value keep the order of class, then number,
// so the same sort always gives the same rows. Null when there is nothing to
// sort: an unknown grade, no semester or no exam type.
std::shared_ptr<Recordset> openScoreRowsSortedBy(const Exam &exam, int cls, const QString &field, bool descending);

// The ORDER BY term of one field: byValue orders a score column by the
// value of its texts (blanks first ascending, last descending, a text
// without a leading number as 0); otherwise the field's own order.
QString scoreOrderTerm(const QString &field, bool descending, bool byValue);

// Whether the field is a subject's score column of tHSR.
bool isSubjectField(const QString &field);
