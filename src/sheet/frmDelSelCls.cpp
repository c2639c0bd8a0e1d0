/*
 * Builds a dialog where two combo boxes choose a year and a grade and a tick list offers the
 * classes to delete. A user's change in either box refills the list through refillClasses. The
 * delete button reads the ticks, has the user's rights checked against what would go, asks for
 * confirmation, and then passes the deletion the classes left unticked. Closing runs through done,
 * which calls the opener's callback before the base class finishes.
 */
#include "frmDelSelCls.h"

#include "core/Deletions.h"
#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/Selections.h"
#include "platform/db/DbError.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox *selector(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setEditable(false);
    box->setMinimumWidth(150);
    return box;
}

// A text the box does not hold leaves its present choice alone, so an opener's year or grade
// missing from the list is passed over silently.
void chooseText(QComboBox *box, const QString &text)
{
    if (text.isEmpty())
        return;
    const int i = box->findText(text);
    if (i >= 0)
        box->setCurrentIndex(i);
}

} // namespace

// The adapters m_year and m_grade wrap the two boxes, so the boxes must stay declared ahead of
// them in the class: members are initialised in declaration order.
frmDelSelCls::frmDelSelCls(const QString &year, const QString &grade, std::function<void()> onReturn,
                           QWidget *parent)
    : QDialog(parent), CmbXL(selector(this, "CmbXL")), cmbNj(selector(this, "cmbNj")), m_year(CmbXL),
      m_grade(cmbNj), m_onReturn(std::move(onReturn))
{
    setObjectName(QStringLiteral("frmDelSelCls"));
    setWindowTitle(QStringLiteral("删除选定班级"));
    lstCls = new TickList(this);
    lstCls->setObjectName(QStringLiteral("lstCls"));
    Label1 = new QLabel(QStringLiteral("删除后的班级不可恢复,"), this);
    Label2 = new QLabel(QStringLiteral("建议您先导出Excel文件备份."), this);
    for (QLabel *l : {Label1, Label2})
        l->setStyleSheet(QStringLiteral("color: #C00000;"));
    auto *buttons = new ButtonRow(this, Qt::Vertical);
    cmddel = buttons->add(QStringLiteral("删除"));
    cmddel->setObjectName(QStringLiteral("cmddel"));
    cmdQuit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    cmdQuit->setObjectName(QStringLiteral("cmdQuit"));

    auto *left = new QVBoxLayout;
    left->addWidget(CmbXL);
    left->addWidget(cmbNj);
    left->addWidget(lstCls, 1);
    left->addWidget(Label1);
    left->addWidget(Label2);
    auto *layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addWidget(buttons, 0, 1);
    resize(320, 380);

    // Each box is filled before the opener's choice is looked up in it. A failure with the years
    // skips the grades too.
    try {
        iniCmbYear(m_year);
        chooseText(CmbXL, year);
        iniCmbGrade(m_grade);
        chooseText(cmbNj, grade);
    } catch (const DbError &e) {
        showError(e);
    }
    // The activated signal comes only from the user's own choice, so the selections made above
    // need this explicit fill.
    refillClasses();

    connect(CmbXL, &QComboBox::activated, this, &frmDelSelCls::CmbXL_Click);
    connect(cmbNj, &QComboBox::activated, this, &frmDelSelCls::cmbNj_Click);
    connect(cmddel, &QPushButton::clicked, this, &frmDelSelCls::cmddel_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmDelSelCls::cmdQuit_Click);
}

void frmDelSelCls::refillClasses()
{
    try {
        iniLstCls(lstCls->box(), CmbXL->currentText(), cmbNj->currentText());
    } catch (const DbError &e) {
        // Without the clearing, classes of the former year and grade could stay ticked under the
        // new choice.
        lstCls->clear();
        showError(e);
    }
}

void frmDelSelCls::cmddel_Click()
{
    const QStringList ticked = lstCls->ticked();
    if (ticked.isEmpty()) {
        msgInfo(QStringLiteral("请您至少选定一个班级擅除."));
        return;
    }
    const QString year = CmbXL->currentText(), grade = cmbNj->currentText();
    // Every ticked class, and every subject its students' scores hold,
    // must be the user's, or none goes.
    QVector<int> classes;
    for (const QString &cls : ticked)
        classes << getClsFromLabel(cls);
    if (!WriteRights().checkRemoval([&] { return removedByDelCls(year, grade, classes); },
                                    QStringLiteral("班级没有删除：")))
        return;
    if (!msgYesNo(QStringLiteral("您确定要删除") + year + grade + QLatin1Char('\n') + ticked.join(QLatin1Char(','))
                  + QLatin1Char('?')))
        return;
    QVector<qint16> kept;
    // The deletion takes the classes to keep, not those to remove. With classes 1, 2 and 3 listed
    // and 2 ticked, the rights check gets 2 while kept gets 1 and 3.
    getUnSelCls(kept, lstCls->box());
    bool deleted = false;
    try {
        deleted = delStsOutsideCls(year, grade, kept);
    } catch (const AppError &e) {
        // One transaction: nothing went.
        showError(e, QStringLiteral("班级没有删除："));
        return;
    }
    if (!deleted)
        return;
    msgInfo(QStringLiteral("成功删除!"));
    refillClasses();
}

void frmDelSelCls::done(int result)
{
    if (m_onReturn) {
        // Once, however the dialog is closed.
        const std::function<void()> reload = std::move(m_onReturn);
        // A moved-from std::function has an unspecified state, so it is emptied explicitly before
        // the call. A second done, even one reached from inside the callback, then skips it.
        m_onReturn = nullptr;
        reload();
    }
    QDialog::done(result);
}
