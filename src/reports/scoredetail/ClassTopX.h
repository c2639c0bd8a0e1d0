#pragma once

#include "reports/framework/ReportJob.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <memory>

class Recordset;

// The class limits of an exam (tClsx), in stored order; null when the
// grade is unknown.
std::unique_ptr<Recordset> clsxRows(const Exam &exam);

// The statistics range "班级前X名" for the dialog that asks: each listed
// class (ticked or not) ranked by the plain total of the caller's subjects
// in the caller's student scope and rank style, every score row of the exam
// flagged by its class's limit in that scope, and the caller's range
// stored. The total is computed once; everything is one unit, so a failure
// leaves the database as it was. Returns the success message; failures
// rise.
QString applyClsxScope(const ClassTopXCaller &caller, const Progress &progress);
