/*
 * Reads the open main window for report dialogs: its four selector texts as an exam, and its
 * pointer as parent.
 */
#include "ExamDialogOpener.h"

#include "frmmain.h"

#include <QComboBox>

Exam mainWindowExam()
{
    frmmain *m = frmmain::instance();
    if (!m)
        return {};
    return {m->CmbYear->currentText(), m->CmbXueqi->currentText(), m->cmbTesttype->currentText(),
            m->cmbgrade->currentText()};
}

QWidget *mainWindowWidget()
{
    return frmmain::instance();
}
