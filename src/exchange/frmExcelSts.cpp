/*
 * Lets the user import a student sheet into the roll of one year and grade, and reports the
 * outcome. showExcelStsImport stores the editor's pending row, fills the boxes and runs the dialog
 * modally. The import then reads file, sheet, year and grade back from those boxes, so they must
 * be filled before the button is clicked. Only an import that wrote something reloads the editor
 * and closes the dialog.
 */
#include "frmExcelSts.h"
#include "DialogBoxes.h"
#include "ScoreFileLayout.h"
#include "ScoreImport.h"

#include "platform/grid/BoundGrid.h"
#include "platform/ui/Messages.h"
#include "roster/frmsts.h"
#include "platform/ui/DialogKit.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmExcelSts::frmExcelSts(frmsts *editor, QWidget *parent) : QDialog(parent), m_editor(editor)
{
    setWindowTitle(QStringLiteral("导入Excel学生信息数据"));
    txtLoadFile = labelBox(QStringLiteral("外部文件"), this);
    txtFiletips = shownBox(this);
    Text2 = labelBox(QStringLiteral("工作表"), this);
    txtSheetTips = shownBox(this);
    Text1 = labelBox(QStringLiteral("导入为"), this);
    txtTips = shownBox(this);
    Label1 = new QLabel(QStringLiteral("共"), this);
    txtRows = rowLimitBox(this);
    Label2 = new QLabel(QStringLiteral("人"), this);
    txtXl = shownBox(this);
    txtNj = shownBox(this);
    for (QLineEdit *box : {txtXl, txtNj})
        box->setMaximumWidth(120);
    Pro = progressBar(this);
    Pro->setRange(0, 100);
    // Stays hidden until the import's progress callback shows it.
    Pro->setVisible(false);
    CmdImport = new QPushButton(QStringLiteral("导入"), this);
    CmdQuit = new QPushButton(QStringLiteral("返回"), this);
    // Buttons in a QDialog are auto-default, so without this Enter in a text box could start the
    // import.
    for (QPushButton *b : {CmdImport, CmdQuit})
        b->setAutoDefault(false);

    auto *lines = new QGridLayout;
    lines->addWidget(txtLoadFile, 0, 0);
    lines->addWidget(txtFiletips, 0, 1);
    lines->addWidget(Text2, 1, 0);
    lines->addWidget(txtSheetTips, 1, 1);
    lines->addWidget(Text1, 2, 0);
    lines->addWidget(txtTips, 2, 1);
    auto *choices = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{txtXl, txtNj, Label1, txtRows, Label2})
        choices->addWidget(w);
    choices->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Pro, 1);
    buttons->addWidget(CmdImport);
    buttons->addWidget(CmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lines);
    layout->addLayout(choices);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(560, 220);

    connect(CmdImport, &QPushButton::clicked, this, &frmExcelSts::CmdImport_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &frmExcelSts::CmdQuit_Click);
}

void frmExcelSts::CmdImport_Click()
{
    // A refused row limit ends the click before the file is read.
    if (!takeNumberBox(txtRows))
        return;
    // The bar takes whole numbers from 0 to 100, so the cast drops fractions: 45.9 shows as 45.
    const Progress progress{[this](bool v) { Pro->setVisible(v); }, [this](double v) { Pro->setValue(int(v)); }};
    ImportResult result;
    try {
        result = importStsFromExcel(txtXl->text(), txtNj->text(), txtFiletips->text(), txtSheetTips->text(),
                                    rowLimitOf(txtRows), progress);
    } catch (const AppError &e) {
        // Resets the bar and leaves the dialog open with its boxes intact, so the user can try
        // again.
        Pro->setValue(0);
        msgError(QStringLiteral("学生信息没有导入，数据库没有任何改动。\n") + e.message());
        return;
    }
    Pro->setValue(0);
    // What was not read comes first, before any word of success.
    const QString omissions = importOmissionsText(result);
    const QString heading = result.wroteNothing() ? QStringLiteral("Excel文件中没有可以导入的学生信息。")
                                                  : QStringLiteral("成功导入Excel学生信息数据!");
    msgInfo((omissions.isEmpty() ? QString() : omissions + QStringLiteral("\n\n")) + heading + QStringLiteral("\n\n")
            + importReportText(result, 30, false));
    // With nothing written the roll needs no reload, and the dialog stays open.
    if (result.wroteNothing())
        return;
    if (m_editor)
        m_editor->cmbNj_Click();
    accept();
}

void frmExcelSts::CmdQuit_Click()
{
    reject();
}

void showExcelStsImport(frmsts &editor, const QString &path, const QString &sheet)
{
    // A row typed into the editor is stored before the file goes over it.
    if (!editor.grid->commit())
        return;
    // The editor is passed twice: as the list to reload after an import and as the Qt parent.
    frmExcelSts dialog(&editor, &editor);
    dialog.txtFiletips->setText(path);
    dialog.txtSheetTips->setText(sheet);
    const QString year = editor.CmbXL->currentText(), grade = editor.cmbNj->currentText();
    // Shown to the user only; the import takes year and grade from txtXl and txtNj.
    dialog.txtTips->setText(year + grade + QStringLiteral("学生信息表"));
    dialog.txtXl->setText(year);
    dialog.txtNj->setText(grade);
    dialog.exec();
}
