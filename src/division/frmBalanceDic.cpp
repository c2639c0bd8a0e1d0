/*
 * Turns the dialog's inputs into a balance run over classes 1 to N. The click handler first
 * validates the inputs, then passes the class list, the subjects, the question and a callback to
 * the base dialog's confirmAndRun.
 */
#include "frmBalanceDic.h"

#include "DicTexts.h"

#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>

frmBalanceDic::frmBalanceDic(frmGeneraldic &platform)
    : DicRunDialog(platform, QStringLiteral("平衡分班"), QStringLiteral("平衡分班"))
{
    setObjectName(QStringLiteral("frmBalanceDic"));
    layOut(nullptr);
}

bool frmBalanceDic::checkBalanceInput()
{
    if (lstSubs->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请选定科目以便求总分!"));
        return false;
    }
    if (!takeNumberBox(txtClss))
        return false;
    // The default goes in before the count is checked, so an empty box runs as 10 classes.
    if (txtClss->text().isEmpty())
        txtClss->setText(QStringLiteral("10"));
    // A run needs a class to deal into, and class numbers are 16-bit.
    const QString refusal = checkClassCount(txtClss->text());
    if (!refusal.isEmpty()) {
        msgInfo(refusal);
        return false;
    }
    return true;
}

void frmBalanceDic::CmdDic_Click()
{
    if (!checkBalanceInput())
        return;
    const DicOptions o = options();
    const int classCount = int(numberBoxValue(txtClss).value_or(0));
    QVector<qint16> classes;
    // checkClassCount has capped the count at 32767, so the narrowing to qint16 keeps each number
    // intact.
    for (int c = 1; c <= classCount; ++c)
        classes << qint16(c);
    confirmAndRun(classes, o.subjects, balanceQuestion(desYear(), desGrade()), QStringLiteral("平衡分班"), [&](const Progress &p, DicOutcome &out) {
        balanceDic(desYear(), desGrade(), source(), o, classCount, p, &out);
    });
}
