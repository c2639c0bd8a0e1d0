/*
 * Recomputes the grade's totals and ranks, then writes them as a workbook. The order is fixed:
 * write right, startOutput, recomputation, file name, writer. Cancelling the file dialog skips
 * only the workbook, as the recomputation has already run by then. Both the failure path and the
 * normal one finish with endOutput.
 */
#include "frmScoreBB.h"
#include "UdtWorkbooks.h"

#include "exchange/ExportRuns.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QCheckBox>

namespace {

UdtDialog::Look look()
{
    UdtDialog::Look l;
    l.caption = QStringLiteral("复杂成绩单");
    l.width = 9615;
    return l;
}

} // namespace

frmScoreBB::frmScoreBB(const Exam &mainExam, QWidget *parent) : UdtDialog(look(), mainExam, parent) {}

void frmScoreBB::cmdExcel_Click()
{
    // The table's totals and ranks are written into the grade's score rows,
    // those of the user's classes.
    if (!WriteRights().check(dialogExam().grade))
        return;
    // Read once, so the table named to startOutput and the writer picked below agree on the paper
    // form.
    const bool ab = twoPapers();
    if (!startOutput({{udtScoreTable(ab), false}}))
        return;
    const Progress bar = progress();
    const QVector<qint16> leftOut = leftOutClasses();
    UdtRows data;
    try {
        bar.setValue(10);
        data = recomputeUdtRows(recomputation(dialogExam()));
        bar.setValue(50);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("总分和名次没有算出："));
        endOutput();
        return;
    }
    tellLeftAlone({&data});
    const QString path = saveExcelFileDialog(QStringLiteral("保存Excel文件"), QString());
    if (!path.isEmpty())
        runExportWriter(path, [&] {
            return ab ? exportScoreBBABToExcel(path, data, leftOut, bar) : exportScoreBBToExcel(path, data, leftOut, bar);
        });
    endOutput();
}
