/*
 * Counts scores per class and subject in the open database and puts the table out in two ways:
 * drawn with labels and lines on a report canvas, or written as a .docx document. Both ways take
 * their figures from the same function, so equal settings give the same title, header and counts.
 * The database has to be open before either is called. Progress is reported after each class row
 * and reaches 100 with the last one; without classes nothing is reported.
 */
#pragma once

#include "core/Selections.h"
#include "core/Totals.h"
#include "db/Globals.h"
#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Database.h"
#include "reports/framework/ReportDocument.h"
#include "reports/framework/ReportJob.h"
#include "core/SchoolRecord.h"

#include <QStringList>

// A small report as a report kind would make one: the title, then a table
// of the ticked classes by the ticked subjects, each cell the number of the
// class's students with a score in that subject.
struct FixtureTable {
    QString title;
    // Entry 0 is the class caption, so the subject columns start at 1 and the header has at least
    // one entry.
    QStringList header;             // "班级" and the subjects
    std::vector<QStringList> rows;  // class name, then the counts
};

inline QString fixtureClassName(int cls, bool chinese)
{
    return chinese ? getChineseNum(cls) + QStringLiteral("班") : QString::number(cls) + QStringLiteral("班");
}

inline FixtureTable fixtureTable(const RptSettings &s)
{
    FixtureTable t;
    t.title = loadSchool().name + s.titleStyle.text;
    t.header << QStringLiteral("班级");
    // Skipping a total here also keeps it out of the queries below, which run over the header and
    // not over the ticked subjects.
    for (const QString &subject : s.subjects)
        if (!isTotalField(subject))
            t.header << subject;
    const Exam exam = s.exam();
    for (qint16 cls : s.classes) {
        QStringList row{fixtureClassName(cls, s.chineseClsName)};
        for (int c = 1; c < t.header.size(); ++c) {
            // A column name can't be a bound value, so the subject goes into the text in brackets,
            // while the rest is bound in the order of the question marks. Null and blank scores
            // are not counted; a score of 0 is.
            const QString sql = QStringLiteral("SELECT count(*) FROM tHSR WHERE Year=? AND XueQi=? AND TestT=? AND Grade=? "
                                               "AND cls=? AND trim(coalesce([%1],''))<>''")
                                    .arg(t.header[c]);
            row << gDB.scalar(sql, {exam.year, exam.xueqi, exam.testt, int(exam.gcode), int(cls)}).toString();
        }
        t.rows.push_back(row);
    }
    return t;
}

inline void layoutFixture(ReportCanvas &r, const RptSettings &s, const Progress &progress)
{
    const FixtureTable t = fixtureTable(s);
    CanvasLabel &title = r.PageHeader().addLabel(QStringLiteral("lblTitle"));
    title.Caption = t.title;
    title.Top = 450; // below the date the page header carries
    title.Width = s.printWidth;
    title.Height = 500;
    title.Alignment = CanvasAlign::Center;
    title.Font = s.titleStyle.font;
    title.ForeColor = s.titleStyle.color;
    r.PageHeader().Height = 1000;

    const int columns = int(t.header.size());
    const double width = s.printWidth / columns;
    const double rowHeight = 400;
    auto cell = [&](int row, int col, const QString &text, const RptTextStyle &style) {
        CanvasLabel &l = r.Detail().addLabel();
        l.Caption = text;
        l.Left = col * width;
        l.Top = row * rowHeight;
        l.Width = width;
        l.Height = rowHeight;
        l.Alignment = CanvasAlign::Center;
        l.VerticalAlignment = CanvasVAlign::Middle;
        l.Font = style.font;
        l.ForeColor = style.color;
    };
    for (int c = 0; c < columns; ++c)
        cell(0, c, t.header[c], s.headerStyle);
    for (size_t row = 0; row < t.rows.size(); ++row) {
        for (int c = 0; c < columns; ++c)
            cell(int(row) + 1, c, t.rows[row][c], s.dataStyle);
        progress.setValue(100.0 * double(row + 1) / double(t.rows.size()));
    }
    // The header counts as a row, so two classes make 3 rows and 4 horizontal lines: the first and
    // the last in the outer style, the two between them in the inner one.
    const int rows = int(t.rows.size()) + 1;
    for (int i = 0; i <= rows; ++i) {
        CanvasLine &l = r.Detail().addLine();
        l.X1 = 0;
        l.X2 = columns * width;
        l.Y1 = l.Y2 = i * rowHeight;
        const RptLineStyle &style = (i == 0 || i == rows) ? s.outerLineStyle : s.innerLineStyle;
        l.LineStyle = CanvasLineStyle(style.style);
        l.LineWeight = style.width;
        l.LineColor = style.color;
    }
    for (int c = 0; c <= columns; ++c) {
        CanvasLine &l = r.Detail().addLine();
        l.X1 = l.X2 = c * width;
        l.Y1 = 0;
        l.Y2 = rows * rowHeight;
    }
    // Leaves 20 twips below the last line, so that the line lies inside the section.
    r.Detail().Height = rows * rowHeight + 20;
}

// The same table as a document: the title, a header row whose first cell
// spans two rows and whose subjects sit under one merged caption, a row
// per class, and the footnote after the table.
inline void writeFixtureDocument(const QString &file, const RptSettings &s, const Progress &progress)
{
    const FixtureTable t = fixtureTable(s);
    DocxWriter doc;
    doc.setPage(docPage(s));
    doc.addParagraph(t.title, docFont(s.titleStyle), DocAlign::Center);

    const int columns = int(t.header.size());
    // Two header rows come before the classes, so the class at index r goes to row r + 2.
    DocTable table(int(t.rows.size()) + 2, columns, doc.textWidthCm());
    table.borders = docBorders(s.innerLineStyle);
    table.setColumnWidth(0, table.columnWidth(0) * 0.8);
    const DocFont head = docFont(s.headerStyle), data = docFont(s.dataStyle);
    table.cell(0, 0).setText(t.header[0], head);
    // A merge names its first and its last cell, both included: 班级 spans rows 0 and 1.
    table.merge(0, 0, 1, 0);
    // This caption stands in the second column, so the settings need at least one subject that is
    // not a total.
    table.cell(0, 1).setText(QStringLiteral("科目"), head);
    table.merge(0, 1, 0, columns - 1);
    for (int c = 1; c < columns; ++c)
        table.cell(1, c).setText(t.header[c], head);
    for (size_t r = 0; r < t.rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            DocCell &cell = table.cell(int(r) + 2, c);
            cell.align = DocAlign::Center;
            cell.setText(t.rows[r][c], data);
        }
        progress.setValue(100.0 * double(r + 1) / double(t.rows.size()));
    }
    doc.addTable(table);
    if (s.printFootnote)
        doc.addParagraph(s.footnoteStyle.text, docFont(s.footnoteStyle));
    doc.save(file);
}
