#pragma once

#include "CanvasTypes.h"

#include <QColor>
#include <QString>

// The controls a report places on a section. Positions and sizes are twips,
// relative to the top-left corner of the section. Member names follow the
// properties the report generators set.

enum class CanvasControlKind { Label, Field, Line, Shape };

class CanvasControl {
public:
    virtual ~CanvasControl() = default;
    CanvasControlKind kind() const { return m_kind; }

    QString Name;
    bool Visible = true;

protected:
    explicit CanvasControl(CanvasControlKind kind) : m_kind(kind) {}

private:
    CanvasControlKind m_kind;
};

class CanvasLabel : public CanvasControl {
public:
    CanvasLabel() : CanvasControl(CanvasControlKind::Label) {}

    // CR LF (or a lone CR or LF) breaks the line.
    QString Caption;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    CanvasAlign Alignment = CanvasAlign::Left;
    CanvasVAlign VerticalAlignment = CanvasVAlign::Top;
    bool WordWrap = false;
    CanvasBackStyle BackStyle = CanvasBackStyle::Transparent;
    QColor BackColor = Qt::white;
    QColor ForeColor = Qt::black;
    CanvasFont Font;
    // Each line an entry of a list (tied names): outputs that write a text
    // on one line keep the entries apart.
    bool ListLines = false;

protected:
    explicit CanvasLabel(CanvasControlKind kind) : CanvasControl(kind) {}
};

// What a field shows besides a column of the bound rows.
enum class CanvasFieldShows { Value, PageNumber, PageCount };

// A label whose text comes from DataField (a column of the rows bound to the
// canvas), from the page numbering, or from Text when neither applies.
class CanvasField : public CanvasLabel {
public:
    CanvasField() : CanvasLabel(CanvasControlKind::Field) {}

    QString DataField;
    QString Text;
    CanvasFieldShows Shows = CanvasFieldShows::Value;
};

class CanvasLine : public CanvasControl {
public:
    CanvasLine() : CanvasControl(CanvasControlKind::Line) {}

    double X1 = 0;
    double Y1 = 0;
    double X2 = 0;
    double Y2 = 0;
    CanvasLineStyle LineStyle = CanvasLineStyle::Solid;
    double LineWeight = 1; // 96-dpi pixels, 15 twips each
    QColor LineColor = Qt::black;
};

class CanvasShape : public CanvasControl {
public:
    CanvasShape() : CanvasControl(CanvasControlKind::Shape) {}

    CanvasShapeType Shape = CanvasShapeType::Rectangle;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    CanvasLineStyle LineStyle = CanvasLineStyle::Solid;
    double LineWeight = 1;
    QColor LineColor = Qt::black;
    CanvasBackStyle BackStyle = CanvasBackStyle::Transparent;
    QColor BackColor = Qt::white;
};
