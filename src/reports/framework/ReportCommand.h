#pragma once

// Opening a report dialog from its menu command. Header only: the
// subsystems that register report commands link the main window already.

#include "core/Exam.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

// The exam the main window shows; a report dialog starts from it and takes
// of it what it uses.
inline Exam mainWindowExam()
{
    frmmain *m = frmmain::instance();
    if (!m)
        return {};
    return {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
            m->cmbgrade->currentText()};
}

// Every opening starts from the defaults: a fresh dialog each time, shown
// modally over the window that asked for it.
template <typename Dialog>
void showReportDialog()
{
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(mainWindowExam(), opener ? opener : frmmain::instance());
    dialog.Form_Load();
    dialog.exec();
}
