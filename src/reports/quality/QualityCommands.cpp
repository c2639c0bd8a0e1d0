/*
 * Connects two menu command names to their settings dialogs. Each handler calls openOverview with
 * its dialog type, and the callback given to openWithMainExam sets the window caption, the main
 * title and the Tag from the exam it receives.
 */
#include "QualityCommands.h"
#include "frmJiaoxueZhiliangRptEX.h"

#include "reports/framework/OpenWithMainExam.h"
#include "shell/CommandRegistry.h"

#include <QLineEdit>

namespace {

template <class Dialog>
void openOverview(const QString &caption, const QString &titleEnd)
{
    openWithMainExam<Dialog>([&](Dialog &dialog, const Exam &exam) {
        dialog.setWindowTitle(caption);
        // The exam's texts are joined with no separator, so titleEnd follows directly on
        // exam.testt.
        dialog.txtMaintitle->setText(exam.year + exam.grade + exam.xueqi + exam.testt + titleEnd);
        dialog.Tag = QStringLiteral("1");
    });
}

} // namespace

void registerQualityCommands()
{
    // The main window asks "*33*" of the cross form; the segment form asks nothing.
    registerCommand(QStringLiteral("mnu_JiaoXueZhiLiang"), [] {
        openOverview<frmJiaoxueZhiliangRpt>(QStringLiteral("报表设置--教学质量一览表(交叉统计)"),
                                            QStringLiteral("教学质量一览表"));
    });
    registerCommand(QStringLiteral("mnu_JiaoXueZhiLiangEX"), [] {
        openOverview<frmJiaoxueZhiliangRptEX>(QStringLiteral("报表设置--教学质量一览表(分段统计)"),
                                              QStringLiteral("教学质量一览表(分段统计)"));
    });
}
