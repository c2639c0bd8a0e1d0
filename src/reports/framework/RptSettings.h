#pragma once

#include "core/Exam.h"
#include "platform/canvas/CanvasTypes.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVector>

// A text as a report prints it: the text, its font and its colour.
struct RptTextStyle {
    QString text;
    CanvasFont font;
    QColor color = Qt::black;
};

// A table line as a report draws it: 1 solid, 3 dotted; width in 96-dpi
// pixels.
struct RptLineStyle {
    int style = 1;
    double width = 1;
    QColor color = Qt::black;
};

// The page a report is laid out on, as the dialog chose it: centimetres,
// already turned for landscape, with the paper code and bin for the printer.
struct RptPage {
    int kind = 0;            // report kind, 1..30
    QString caption;         // the preview caption instead of the kind's, when set
    float paperWidth = 21.0f;
    float paperHeight = 29.7f;
    float leftMargin = 1.5f;
    float rightMargin = 1.5f;
    float topMargin = 1.5f;
    float bottomMargin = 1.5f;
    int orientation = 1;     // 1 portrait, 2 landscape
    bool landscape = false;  // "横向" chosen
    int paperCode = 9;
    int bin = 7;
};

// Everything a report dialog hands its generator or document writer, read
// from the dialog once per output. Values only: a generator never sees a
// widget, so it runs in tests without a screen. A dialog's own extras are a
// struct of its own beside this one.
struct RptSettings {
    float printWidth = 0;  // twips
    float printHeight = 0; // twips
    RptTextStyle titleStyle;
    RptTextStyle subTitleStyle;
    RptTextStyle footnoteStyle;
    RptTextStyle headerStyle; // text not used
    RptTextStyle dataStyle;   // text not used
    RptLineStyle outerLineStyle;
    RptLineStyle innerLineStyle;
    QString schoolYear;
    QString semester;
    QString examType;
    QString gradeName;
    QVector<qint16> classes;  // ticked, in list order
    QStringList subjects;     // ticked, in list order; "总分" last when the total item is on
    int stsFanWei = 0;        // 0 全部考生, 1 本校学籍, 2 外校学籍
    bool countAbsent = false;
    int tongjiFanWei = 0;     // 0..3
    bool chineseClsName = true;
    int pageNoPos = 1;        // 0 page header, 1 page footer
    int pageNoAlign = 2;      // 0 left, 1 centre, 2 right
    bool printFootnote = true;
    bool calcAgain = true;
    float headerHeight = 1.0f; // cm
    float footerHeight = 0.5f; // cm
    bool omitFrameShape = false;

    // Beside the record: the page, the coefficient flag of the total and
    // the classes left out (one element 0 when every class is ticked).
    RptPage page;
    bool useDiscount = false;
    QVector<qint16> unselClasses;

    Exam exam() const { return Exam::of(schoolYear, semester, examType, gradeName); }
};
