/*
 * Collects the choices for a two-speed division and starts it through the base dialog. The class
 * count fills a tick list, the ticks split the classes into first-speed and other ones, and both
 * groups go to progressDic.
 */
#include "frmProgressDic.h"

#include "DicTexts.h"

#include "core/ExamKey.h"
#include "core/Selections.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

frmProgressDic::frmProgressDic(frmGeneraldic &platform)
    : DicRunDialog(platform, QStringLiteral("进度分班(双进度班)"), QStringLiteral("进度分班(双进度)"))
{
    setObjectName(QStringLiteral("frmProgressDic"));
    auto *classes = new QWidget(this);
    auto *col = new QVBoxLayout(classes);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new QLabel(QStringLiteral("打勾的为第一进度班"), classes));
    lstClss = new TickList(classes);
    lstClss->setObjectName(QStringLiteral("lstClss"));
    lstClss->setToolTip(QStringLiteral("第一进度班请打勾"));
    col->addWidget(lstClss, 1);
    layOut(classes);
    // While the base constructor runs, a virtual call cannot reach this class's override, so the
    // first fill is made here, once lstClss exists.
    classCountChanged();
}

void frmProgressDic::classCountChanged()
{
    lstClss->setItems(classCountLabels(numberBoxText(txtClss)));
}

void frmProgressDic::CmdDic_Click()
{
    if (!takeNumberBox(txtClss))
        return;
    if (lstSubs->ticked().isEmpty()) {
        msgInfo(QStringLiteral("请选定科目以便求总分!"));
        return;
    }
    const int ticked = lstClss->ticked().size();
    if (ticked == 0) {
        msgInfo(QStringLiteral("请指定第一进度班!(打勾)."));
        return;
    }
    // The others need a class of their own.
    if (ticked == lstClss->count()) {
        msgInfo(progressAllTickedText());
        return;
    }
    const DicOptions o = options();
    // The two vectors split the list: with 6 classes and 2 ticked, first gets 2 and other gets 4.
    // The checks above keep both from being empty.
    QVector<qint16> first, other;
    getSelCls(first, lstClss->box());
    getUnSelCls(other, lstClss->box());
    // The lambda captures locals by reference, so it must not be kept beyond this call.
    confirmAndRun(first + other, o.subjects, progressQuestion(desYear(), desGrade()), QStringLiteral("进度分班"), [&](const Progress &p, DicOutcome &out) {
        progressDic(desYear(), desGrade(), source(), o, first, other, p, &out);
    });
}
