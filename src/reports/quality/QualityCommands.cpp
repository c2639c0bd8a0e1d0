#include "QualityCommands.h"
#include "frmJiaoxueZhiliangRptEX.h"

#include "shell/CommandRegistry.h"
#include "sheet/frmmain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

namespace {

template <class Dialog>
void openOverview(const QString &caption, const QString &titleEnd)
{
    frmmain *main = frmmain::instance();
    Exam exam;
    if (main)
        exam = Exam{main->CmbYear->currentText(), main->CmbXueqi->currentText(), main->cmbTesttype->currentText(),
                    main->cmbgrade->currentText()};
    QWidget *opener = QApplication::activeWindow();
    Dialog dialog(exam, opener ? opener : main);
    dialog.Form_Load();
    dialog.setWindowTitle(caption);
    dialog.txtMaintitle->setText(exam.year + exam.grade + exam.xueqi + exam.testt + titleEnd);
    dialog.Tag = QStringLiteral("1");
    dialog.exec();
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
