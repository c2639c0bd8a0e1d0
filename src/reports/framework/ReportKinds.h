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
