#pragma once

#include "core/Exam.h"
#include "sheet/MainExam.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>

// A report dialog opened from a menu item: on the main window's exam (empty
// texts without a main window), over the active window, loaded, prepared
// by the caller (captions, titles, tags) and shown modally. Its library
// links the main window's.
template <class Dialog, class Prepare>
void openWithMainExam(Prepare prepare)
{
    const Exam exam = mainExam();
    frmmain *main = frmmain::instance();
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(exam, opener ? opener : main);
    dialog.Form_Load();
    prepare(dialog, exam);
    dialog.exec();
}

template <class Dialog>
void openWithMainExam()
{
    openWithMainExam<Dialog>([](Dialog &, const Exam &) {});
}
