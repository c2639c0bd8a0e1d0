/*
 * Holds the steps that score calculation dialogs go through around a run: filling the exam
 * selectors, checking them, saving the main window's open row and finding the classes the user may
 * write. The selectors start from the main window's choices when there is one, and writableClasses
 * compares the exam's stored rows with the user's rights.
 */
#include "ScoreCalKit.h"
#include "ScoreTools.h"
#include "EntryKit.h"

#include "core/ListFillers.h"
#include "core/ExamKey.h"
#include "core/ExamRows.h"
#include "core/ScoreArithmetic.h"
#include "core/ScoreText.h"
#include "core/TextRoutines.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "db/Globals.h"
#include "shell/WriteRights.h"
#include "platform/ui/Messages.h"
#include "roster/PickBox.h"
#include "sheet/frmmain.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>


void iniExamSelectors(PickBox &year, PickBox &xueqi, PickBox &testt, PickBox &grade, QComboBox *gradeBox)
{
    try {
        // The grade list is filled and cut down to the writable grades before the main window's
        // grade is taken over below, so the choice is made against the reduced list.
        iniCmbGrade(grade);
        keepWritableGrades(gradeBox);
        iniCmbYear(year);
        iniCmbXueqi(xueqi);
        iniCmbTestt(testt);
        if (frmmain *w = frmmain::instance()) {
            const std::pair<PickBox *, QComboBox *> takeOver[] = {
                {&year, w->CmbYear}, {&xueqi, w->CmbXueqi}, {&grade, w->cmbgrade}, {&testt, w->cmbTesttype}};
            // An empty selector in the main window leaves this dialog's own setting alone.
            for (const auto &[own, main] : takeOver)
                if (!main->currentText().isEmpty())
                    own->setText(main->currentText());
        }
    } catch (const DbError &e) {
        showError(e);
    }
}

std::optional<QList<int>> writableClasses(const Exam &exam, QString &outside)
{
    outside.clear();
    const WriteRights rights;
    // nullopt means no restriction, whereas an empty list means that the user may write none of
    // the exam's classes; callers must keep the two apart.
    if (rights.all())
        return std::nullopt;
    QList<int> held, found;
    const ExamRows keys(exam);
    // A class that is Null, 0 or below is the students without a class: 0.
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT DISTINCT max(coalesce([cls],0),0) FROM [tHSR] WHERE ")
                                              + keys.where + QStringLiteral(" ORDER BY 1"),
                                          keys.params)) {
        const int cls = r[0].toInt();
        found << cls;
        if (rights.classRow(exam.grade, cls))
            held << cls;
    }
    // Judged over all classes found, not only the refused ones, and outside stays empty when
    // nothing lies beyond the rights.
    if (const QStringList others = rights.classRowsOutside(exam.grade, found); !others.isEmpty())
        outside = rightsRefusalText(others);
    return held;
}

bool checkExamInput(const QComboBox *year, const QComboBox *grade, const QComboBox *xueqi, const QComboBox *testt)
{
    const std::pair<const QComboBox *, const char *> checks[] = {
        {year, "请指定学年!"}, {grade, "请指定年级!"}, {xueqi, "请指定学期!"}, {testt, "请指定考试类型!"}};
    // Stops at the first empty selector, so the user gets one message at a time.
    for (const auto &[box, message] : checks) {
        if (box->currentText().isEmpty()) {
            msgInfo(QString::fromUtf8(message));
            return false;
        }
    }
    return true;
}

void commitMainRow()
{
    if (frmmain *w = frmmain::instance())
        w->grid->commit();
}

QHBoxLayout *examRow(QWidget *parent, QComboBox *year, QComboBox *xueqi, QComboBox *testt, QComboBox *grade)
{
    // Made without a parent: the caller has to place the row in a layout, which then takes
    // ownership of it.
    auto *row = new QHBoxLayout;
    const std::pair<const char *, QComboBox *> boxes[] = {
        {"学年:", year}, {"学期:", xueqi}, {"考试类型:", testt}, {"年级:", grade}};
    for (const auto &[label, box] : boxes) {
        row->addWidget(new QLabel(QString::fromUtf8(label), parent));
        row->addWidget(box);
    }
    row->addStretch(1);
    return row;
}

