/*
 * Exports the classes' averages and ranks from the stored class rows, refreshing those rows first
 * when CheckCalAgain is ticked. The recomputed data never reaches the writer directly: calcAvgPm
 * stores it, and exportAvgPmToExcel is given only the exam, the items and the classes left out.
 * Without the tick, the write right is not asked for and the sheet shows what an earlier run
 * stored.
 */
#include "frmScorePingjun.h"
#include "UdtWorkbooks.h"

#include "db/Globals.h"
#include "exchange/ExportRuns.h"
#include "platform/db/Database.h"
#include "platform/ui/ExcelFileDialog.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QCheckBox>

namespace {

UdtDialog::Look look()
{
    UdtDialog::Look l;
    l.caption = QStringLiteral("平均分排名表");
    l.width = 9600;
    l.calcAgain = true;
    l.abShown = false;
    return l;
}

} // namespace

frmScorePingjun::frmScorePingjun(const Exam &mainExam, QWidget *parent) : UdtDialog(look(), mainExam, parent) {}

void frmScorePingjun::cmdExcel_Click()
{
    // A recomputation writes the grade's totals and ranks.
    if (CheckCalAgain->isChecked() && !WriteRights().check(dialogExam().grade))
        return;
    if (!startOutput({{QStringLiteral("tHSR"), false}, {QStringLiteral("tavgpm"), true}}))
        return;
    const Progress bar = progress();
    const Exam exam = dialogExam();
    const QStringList items = chosenItems();
    const QVector<qint16> leftOut = leftOutClasses();
    try {
        bar.setValue(30);
        if (CheckCalAgain->isChecked()) {
            // One unit of work for both steps: the commit is reached only when the recomputation
            // and the class ranking have both succeeded, so new totals are not committed beside
            // old class averages.
            Transaction t(gDB);
            UdtRecompute r = recomputation(exam);
            r.twoPapers = false; // its totals go into the ordinary score rows
            r.rankRows = false;  // the classes are ranked, not the students
            const UdtRows data = recomputeUdtRows(r);
            calcAvgPm(data, chosenClasses(), leftOut, rankStyle(), bar);
            t.commit();
            tellLeftAlone({&data});
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("平均分和名次没有算出："));
        endOutput();
        return;
    }
    const QString path = saveExcelFileDialog(QStringLiteral("保存Excel文件"), QString());
    if (!path.isEmpty())
        runExportWriter(path, [&] { return exportAvgPmToExcel(path, exam, leftOut, items, bar); });
    endOutput();
}
