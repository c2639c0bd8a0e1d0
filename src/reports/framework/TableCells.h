#pragma once

#include "reports/framework/CanvasTable.h"
#include "reports/framework/RptSettings.h"
#include "reports/framework/TableColumns.h"

// The cells of the one-page quality tables (the overview, the tracking
// table and the head-teacher evaluation): vertically centred, in the font
// and colour of their source box, the data cells at 10 points at most,
// each clear of the rules around it.
CellStyle cellStyle(const RptTextStyle &style, bool capAt10, CanvasAlign align);

// A table whose subject blocks continue on further pages: what the first
// page holds outside the blocks (frame, head rows, class columns, the rows
// below) printed again on each further page, `span` twips apart, and the
// pages broken there. The blocks run from blockTop, blockHeight down.
void repeatHeadAndFoot(const CanvasTable &table, int pages, double span, double blockTop, double blockHeight);

// The pages of such a table, its blocks from 1220 down blockHeight: its
// head and foot again on each further page with the page count, and, where
// its class columns (from columnsLeft to columnsRight) are cut by cols,
// the further pages of columns with the page total.
void pageQualityTable(ReportCanvas &rpt, const CanvasTable &table, int pages, double span, double blockHeight,
                      const TableColumns &cols, double columnsLeft, double columnsRight);

// Sums and products of the counts are 32-bit, as the tables' cells are:
// past that the report is refused with a message.
qint32 checked32(qint64 v);
