#pragma once

#include <array>

class QCheckBox;
class QLineEdit;
class RecordsetModel;

// Binds the edits of a subject-limits grid to its dialog's "系统自动换算"
// tick and percentage boxes (优秀, 良好, 及格, 低分), as the subject table and
// the settings' subject page both show them. A full mark stored while the
// tick is on takes the four boxes first: a box holding a text it cannot
// take refuses the edit with the box's name, so no line is left above
// another; an empty box leaves its line as it was.
void bindSubDimConversion(RecordsetModel &grid, const QCheckBox *autoConvert, const std::array<QLineEdit *, 4> &boxes);
