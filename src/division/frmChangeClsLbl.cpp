/*
 * Exchanges the numbers of two classes picked from lists that are filled from the stored roll. The
 * opener must set the hidden year and grade boxes and call iniCmbcls before showing the dialog,
 * because the swap reads its year and grade from those boxes. A click checks the pair, the write
 * rights and the user's confirmation in that order, then calls the database routine and reports
 * the result.
 */
#include "frmChangeClsLbl.h"

#include "DicMol.h"
#include "DicRights.h"
#include "frmGeneraldic.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmChangeClsLbl::frmChangeClsLbl(frmGeneraldic *opener) : QDialog(opener), m_opener(opener)
{
    setObjectName(QStringLiteral("frmChangeClsLbl"));
    setWindowTitle(QStringLiteral("调整班级标签"));
    txtXL = new QLineEdit(this);
    txtXL->setObjectName(QStringLiteral("txtXL"));
    txtXL->hide();
    txtNj = new QLineEdit(this);
    txtNj->setObjectName(QStringLiteral("txtNj"));
    txtNj->hide();
    fraCaption = new QGroupBox(this);
    fraCaption->setObjectName(QStringLiteral("fraCaption"));
    cmbSouCls = new QComboBox(fraCaption);
    cmbSouCls->setObjectName(QStringLiteral("cmbSouCls"));
    CmdChange = new QPushButton(QStringLiteral("《　》"), fraCaption);
    CmdChange->setObjectName(QStringLiteral("CmdChange"));
    CmdChange->setToolTip(QStringLiteral("交换班级标签"));
    cmbDesCls = new QComboBox(fraCaption);
    cmbDesCls->setObjectName(QStringLiteral("cmbDesCls"));
    cmbSouCls->setMinimumWidth(110);
    cmbDesCls->setMinimumWidth(110);

    auto *row = new QHBoxLayout(fraCaption);
    row->addWidget(cmbSouCls, 1);
    row->addWidget(CmdChange);
    row->addWidget(cmbDesCls, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraCaption);
    resize(380, 110);

    connect(CmdChange, &QPushButton::clicked, this, [this] { CmdChange_Click(); });
}

void frmChangeClsLbl::iniCmbcls(const QString &StrXl, const QString &strNJ)
{
    cmbSouCls->clear();
    cmbDesCls->clear();
    QStringList labels;
    for (const QVariantList &r :
         gDB.rows(QStringLiteral("SELECT DISTINCT [cls] FROM [tXNCN] WHERE [Year]=? AND [Grade]=? AND [cls] IS NOT "
                                 "NULL ORDER BY [cls]"),
                  {StrXl, getGcode(strNJ)}))
        labels << r[0].toString() + QStringLiteral("班");
    cmbSouCls->addItems(labels);
    cmbDesCls->addItems(labels);
    // Adding items to an empty combo box selects the first one. Clearing the index leaves the
    // current text empty, which swapClsLabels rejects until the user picks both classes.
    cmbSouCls->setCurrentIndex(-1);
    cmbDesCls->setCurrentIndex(-1);
}

bool frmChangeClsLbl::swapClsLabels()
{
    const QString a = cmbSouCls->currentText(), b = cmbDesCls->currentText();
    if (a.isEmpty() || b.isEmpty() || a == b)
        return false;
    // Both classes are checked, since the swap changes the rows of each; the refusal comes before
    // the user is asked to confirm.
    const QString refusal = dicWriteRefusal(WriteRights(), txtNj->text(), {getClsFromLabel(a), getClsFromLabel(b)});
    if (!refusal.isEmpty()) {
        msgError(refusal);
        return false;
    }
    if (!msgYesNo(QStringLiteral("您确定要调整班级的标签?")))
        return false;
    // The leading :: picks the free function; without it the call would resolve to this member,
    // which takes no arguments.
    try {
        ::swapClsLabels(txtXL->text(), txtNj->text(), getClsFromLabel(a), getClsFromLabel(b));
    } catch (const DbError &e) {
        msgError(QStringLiteral("班级标签调整失败，数据没有任何改动。\r\n原因：") + e.message());
        return false;
    }
    return true;
}

void frmChangeClsLbl::CmdChange_Click()
{
    if (!swapClsLabels())
        return;
    msgInfo(QStringLiteral("班级标签调整成功！"));
    if (!m_opener)
        return;
    // The opener reloads only if Tag and its kind agree: "1" with General or "2" with Wenli. Any
    // other pairing leaves its grid as it was.
    const bool general = m_opener->kind() == frmGeneraldic::Kind::General;
    if ((Tag == QStringLiteral("1") && general) || (Tag == QStringLiteral("2") && !general))
        m_opener->cmbNj_Click();
}
