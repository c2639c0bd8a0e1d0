#pragma once

#include "CanvasTypes.h"

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

// The laid-out report: what every output draws or writes. Coordinates are
// twips from the top-left corner of the sheet.

enum class CanvasBand { PageHeader, Detail, PageFooter };
enum class PageItemKind { Text, Line, Shape };

struct PageItem {
    // Members ordered so that padding is least: a grade's report holds
    // hundreds of thousands of items.
    PageItemKind kind = PageItemKind::Text;
    CanvasBand band = CanvasBand::Detail;

    // Text and shape: the box. Line: the segment.
    QRectF rect;
    QLineF line;

    // Text.
    QString text; // line breaks as '\n'
    CanvasFont font;
    QColor foreColor = Qt::black;
    CanvasAlign align = CanvasAlign::Left;
    CanvasVAlign valign = CanvasVAlign::Top;
    bool wordWrap = false;
    // A data field with no value: draws nothing, but the text output keeps
    // its place between the separators.
    bool blankField = false;
    // Its lines are entries of a list (CanvasLabel::ListLines).
    bool listLines = false;
    // A piece of one line set from several boxes (the page count's): drawn
    // after what waits to be drawn, so that a reader meets the pieces in
    // their order.
    bool joined = false;

    // Text and shape background.
    CanvasBackStyle backStyle = CanvasBackStyle::Transparent;
    QColor backColor = Qt::white;

    // Line and shape outline.
    CanvasLineStyle lineStyle = CanvasLineStyle::Solid;
    CanvasShapeType shape = CanvasShapeType::Rectangle;
    double lineWeight = 1; // 96-dpi pixels
    QColor lineColor = Qt::black;
};

struct CanvasPage {
    std::vector<PageItem> items;
    // Where the detail bands of this page run (twips from the sheet's top).
    double detailTop = 0;
    double detailBottom = 0;
};

struct CanvasPages {
    QString caption;
    QSizeF pageSize;      // twips, as handed over: never turned again
    int paperSize = 9;    // printer paper code
    int orientation = 1;  // 1 portrait, 2 landscape
    int paperBin = 7;
    // The sheet inside its margins (twips), where everything printed must
    // stay; empty for pages not laid out from a canvas.
    QRectF printArea;
    std::vector<CanvasPage> pages;
    // Texts that even at the smallest size do not fit their box: a figure
    // that would break over two lines, or a text wrapped into more lines
    // than the box holds. A page with any is too narrow for its report.
    int textsPastBox = 0;

    int count() const { return int(pages.size()); }
};
