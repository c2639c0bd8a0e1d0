#pragma once

class ReportDialogFrame;
class QString;
struct FrameParts;

// What both division report dialogs leave out of the frame and start from.
FrameParts divisionReportParts(bool classTicks);
void setUpDivisionReport(ReportDialogFrame &d, const QString &kind, const QString &caption);
