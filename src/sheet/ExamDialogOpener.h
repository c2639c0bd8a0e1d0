#pragma once

#include "core/Exam.h"

#include <QApplication>

// The exam the main window's selectors show (empty texts without a main
// window): the start of the report dialogs that take it over.
Exam mainWindowExam();
// The main window as the parent of a dialog; null without one.
QWidget *mainWindowWidget();

// Opens a report dialog for the main window's exam, afresh each time so
// that nothing survives to the next opening, over the active window.
template <typename Dialog>
void openExamDialog()
{
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(mainWindowExam(), opener ? opener : mainWindowWidget());
    dialog.Form_Load();
    dialog.exec();
}
