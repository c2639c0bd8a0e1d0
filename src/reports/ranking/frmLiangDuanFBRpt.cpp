/*
 * Builds the dialog for the first and last N students and hands its settings to the report
 * builders. The scope combo is derived from the ticked classes, so the overrides that follow a
 * change of ticks run the frame's handler first and then refill the combo through iniClsScope(),
 * which also renews the title. The two number boxes are normalised in checkRptSelection() and read
 * by bothEndsSettings() when an output runs.
 */
#include "frmLiangDuanFBRpt.h"

#include "core/ExamKey.h"
#include "platform/ui/ListBoxAdapters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

frmLiangDuanFBRpt::frmLiangDuanFBRpt(const Exam &mainExam, QWidget *parent) : RankingDialog(mainExam, {}, parent)
{
    setWindowTitle(QStringLiteral("报表设置(各科两端分布一览表)"));
    Tag = QStringLiteral("28");

    // The scope sits under the exam selectors, above the class list.
    cmbcls = new QComboBox(cmbNj->parentWidget());
    cmbcls->setToolTip(QStringLiteral("报表范围"));
    // Index 1 puts the combo second in the column; under another kind of layout it stays a child
    // widget that no layout places.
    if (auto *v = qobject_cast<QVBoxLayout *>(cmbNj->parentWidget()->layout()))
        v->insertWidget(1, cmbcls);
    connect(cmbcls, &QComboBox::currentIndexChanged, this, [this] { iniRptTitle(); });

    endsTab = new QWidget;
    auto *grid = new QGridLayout(endsTab);
    txtQianN = new QLineEdit(QStringLiteral("10"), endsTab);
    txtHouN = new QLineEdit(QStringLiteral("10"), endsTab);
    const std::pair<const char *, QLineEdit *> rows[] = {{"前", txtQianN}, {"后", txtHouN}};
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(rows[i].first), endsTab), i, 0);
        rows[i].second->setMaximumWidth(110);
        guardNumber(rows[i].second, QString::fromUtf8(rows[i].first) + QStringLiteral("几名"), NumberBox::WholePart);
        grid->addWidget(rows[i].second, i, 1);
        grid->addWidget(new QLabel(QStringLiteral("名"), endsTab), i, 2);
    }
    grid->setRowMinimumHeight(2, 120);
    grid->addWidget(makeDiscountBox(endsTab), 3, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(4, 1);
    mainTab->addTab(endsTab, QStringLiteral("两端分布定义"));

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildLiangDuanFBRpt(r, s, bothEndsSettings(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeLiangDuanFBWord(file, s, bothEndsSettings(), p);
    };
    setJob(job);
}

void frmLiangDuanFBRpt::iniRptForm()
{
    ReportDialogFrame::iniRptForm();
    iniClsScope();
}

void frmLiangDuanFBRpt::iniRptTitle()
{
    txtMaintitle->setText(CmbYear->currentText() + cmbNj->currentText() + CmbXueqi->currentText()
                          + cmbTesttype->currentText() + QStringLiteral("(") + cmbcls->currentText()
                          + QStringLiteral(")两端人数分布一览表"));
}

void frmLiangDuanFBRpt::cmbNj_Click()
{
    ReportDialogFrame::cmbNj_Click();
    // The refill ticked every class.
    iniClsScope();
}

void frmLiangDuanFBRpt::lstCls_Click()
{
    ReportDialogFrame::lstCls_Click();
    iniClsScope();
}

void frmLiangDuanFBRpt::iniClsScope()
{
    // Clearing and refilling change the current index, and each change would rebuild the title
    // from a half-filled list. With the signals blocked it is built once, at the end.
    const QSignalBlocker quiet(cmbcls);
    cmbcls->clear();
    ListBox &classes = classBox();
    for (int i = 0; i < classes.count(); ++i)
        if (classes.isSelected(i))
            cmbcls->addItem(classes.itemText(i));
    for (const char *item : {"全年段", "理科班", "文科班", "第一进度", "第二进度", "选定班级", "指定班级"})
        cmbcls->addItem(QString::fromUtf8(item));
    // Index 0 is the first ticked class, or "全年段" when none is ticked. With two classes ticked
    // they take indexes 0 and 1, and "全年段" gets 2. A scope chosen before the refill is not kept.
    cmbcls->setCurrentIndex(0);
    iniRptTitle();
}

bool frmLiangDuanFBRpt::checkRptSelection()
{
    if (!ReportDialogFrame::checkRptSelection())
        return false;
    // The && stops at the first box that fails, so the second box is not normalised until the
    // first passes.
    return normaliseRankBox(txtQianN, 10, QStringLiteral("前…名"), endsTab)
           && normaliseRankBox(txtHouN, 10, QStringLiteral("后…名"), endsTab);
}

BothEndsSettings frmLiangDuanFBRpt::bothEndsSettings() const
{
    BothEndsSettings b;
    b.first = int(numberBoxValue(txtQianN).value_or(0));
    b.last = int(numberBoxValue(txtHouN).value_or(0));
    // Taken from the item's text: the same index means another item as soon as the number of
    // ticked classes changes.
    b.scopeClass = getClsFromLabel(cmbcls->currentText());
    b.rankStyle = rankStyle();
    return b;
}
