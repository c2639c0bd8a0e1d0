/*
 * Prepares the division report dialogs in two steps: the parts are chosen for building the frame,
 * and the finished frame's controls are then adjusted.
 */
#include "DialogSetup.h"

#include "reports/framework/ReportDialogFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

FrameParts divisionReportParts(bool classTicks)
{
    FrameParts p;
    p.semesterAndExamType = false;
    // classTicks also decides the preset from the main window and the progress bar, not just the
    // class list.
    p.presetFromMain = classTicks;
    p.subjects = FrameParts::Subjects::None;
    p.classTicks = classTicks;
    p.statsRangeTab = false;
    p.wordButton = false;
    p.progressBar = classTicks;
    return p;
}

void setUpDivisionReport(ReportDialogFrame &d, const QString &kind, const QString &caption)
{
    d.setWindowTitle(caption);
    d.Tag = kind;
    d.start.paperName = QStringLiteral("Tabloid(27.94 x 43.18厘米)");
    d.start.titleBeforeSaved = false;
    d.CheckCalAgain->hide();
    d.txtTitle->setReadOnly(true);
    d.txtFuTitle->clear();
    d.txtFooter->clear();
    CanvasFont header;
    header.Size = 10;
    d.setTextStyle(d.txtbiaotou, header, Qt::black);
    // This sample names the size in words, so it has to change together with header.Size above.
    d.txtbiaotou->setText(QStringLiteral("字体(宋体),字号(10号),字型(正常)"));
    d.setTextStyle(d.txtData, CanvasFont{}, Qt::black);
    d.txtData->setText(QStringLiteral("字体(宋体),字号(9号),字型(正常)"));
    d.mainTab->setTabText(2, QStringLiteral("数据表格"));
}
