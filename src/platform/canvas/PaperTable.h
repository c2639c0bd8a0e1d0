#pragma once

#include <QString>

class ReportCanvas;

// The display name of a paper code; empty for a code the table lacks.
QString getPaperName(int code);

// The code of a display name, with its size (cm), orientation (1 portrait,
// 2 landscape) and whether the dialogs start it in landscape. Width and
// height are left as they were for "用户自定义版面" and unknown names.
int getPaperSize(const QString &name, float &width, float &height, int &orientation, bool &landscape);

// The code of the canvas printer's bin with this name, 7 when it has none.
int getPaperSourceCode(ReportCanvas &rpt, const QString &binName);
