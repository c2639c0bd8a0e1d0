#pragma once

#include <QString>

class ReportCanvas;

// The preview caption of a report kind (1..30); empty for any other number.
QString reportKindCaption(int kind);

// Sets up the canvas's page for a report: caption, preview tools, paper and
// margins (centimetres in, twips on the canvas). A width or height of
// exactly 0 stands for A4's.
void iniRptViewer(ReportCanvas &rpt, int kind, float paperWidth, float paperHeight, int bin, int orientation,
                  float leftMargin, float rightMargin, float topMargin, float bottomMargin, int paperCode);

// The display name of a paper code; empty for a code the table lacks.
QString getPaperName(int code);

// The code of a display name, with its size (cm), orientation (1 portrait,
// 2 landscape) and whether the dialogs start it in landscape. Width and
// height are left as they were for "用户自定义版面" and unknown names.
int getPaperSize(const QString &name, float &width, float &height, int &orientation, bool &landscape);

// The code of the canvas printer's bin with this name, 7 when it has none.
int getPaperSourceCode(ReportCanvas &rpt, const QString &binName);
