#pragma once

#include "RptSettings.h"

#include <QString>

class ReportCanvas;

// The preview caption of a report kind (1..30); empty for any other number.
QString reportKindCaption(int kind);

// Sets up the canvas's page for a report: the kind's caption, preview
// tools, paper and margins (centimetres in, twips on the canvas). A width or
// height of exactly 0 stands for A4's. The page's own caption is the
// caller's to set.
void iniRptViewer(ReportCanvas &rpt, const RptPage &page);
