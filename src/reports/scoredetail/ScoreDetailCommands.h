#pragma once

#include "core/Exam.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

// Registers the score detail reports' menu command and installs the class
// top-X dialog for every report dialog's "定义".
void registerScoreDetailCommands();

// A report dialog on the main window's exam, fresh at every opening, shown
// modally.
template <class Dialog>
void openWithMainExam()
{
    Exam exam;
    frmmain *main = frmmain::instance();
    if (main)
        exam = {main->CmbYear->currentText(), main->CmbXueqi->currentText(), main->cmbTesttype->currentText(),
                main->cmbgrade->currentText()};
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(exam, opener ? opener : main);
    dialog.Form_Load();
    dialog.exec();
}
