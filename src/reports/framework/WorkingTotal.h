#pragma once

#include "RptSettings.h"

#include <memory>

namespace stats {
class WorkingField;
}

// The total of the table's subjects (without "总分"), each score times its
// coefficient when the settings say so, as the figures of one output read
// "总分" while the result lives. It is never stored: the stored totals stay
// what the last Apply made them. Null when the table has no total block or
// "重新计算" is not ticked.
std::unique_ptr<stats::WorkingField> workingTotal(const RptSettings &settings);
