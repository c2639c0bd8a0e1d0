#include "frmStandardScoresRpt.h"

#include "ColumnListsPanel.h"
#include "core/ScoreText.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/ReportPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>

frmStandardScoresRpt::frmStandardScoresRpt(const Exam &mainExam, QWidget *parent) : frmScoresRpt(mainExam, parent)
{
    setWindowTitle(QStringLiteral("报表设置--学生成绩明细表(标准分及原始分)"));
    Tag = QStringLiteral("18");
    start.topXNoGradeText = QStringLiteral("请选择一个年级来进行定义!");
    txtYemeiHeight->setText(QStringLiteral("1.0"));
    useSongTableFonts();
    for (QLineEdit *box : {columnGapBox(), rowSpacingBox(), colSpacingBox()})
        box->setEnabled(false);

    // Only the detail sheet: the report type stays on its first choice and
    // its group is hidden, and there is no style to choose.
    optRptType[0]->setChecked(true);
    optRptType[2]->setVisible(false);
    optRptType[0]->parentWidget()->setVisible(false);
    optStytle[0]->parentWidget()->setVisible(false);

    auto *def = new QGroupBox(QStringLiteral("定义标准分"));
    auto *dl = new QHBoxLayout(def);
    txtBiaoZhun = new QLineEdit(QStringLiteral("100"), def);
    txtBiaozhunJifen = new QLineEdit(QStringLiteral("500"), def);
    for (QLineEdit *box : {txtBiaoZhun, txtBiaozhunJifen})
        box->setMaximumWidth(60);
    // The same boxes as the teacher evaluation's, by the same rule.
    txtBiaoZhun->setObjectName(QStringLiteral("txtBiaoZhun"));
    txtBiaozhunJifen->setObjectName(QStringLiteral("txtBiaozhunJifen"));
    guardNumber(txtBiaoZhun, QStringLiteral("标准分的倍数"));
    guardNumber(txtBiaozhunJifen, QStringLiteral("标准分的加数"));
    dl->addWidget(new QLabel(QStringLiteral("标准分={(原始分-平均分)÷标准差} *"), def));
    dl->addWidget(txtBiaoZhun);
    dl->addWidget(new QLabel(QStringLiteral("+"), def));
    dl->addWidget(txtBiaozhunJifen);
    dl->addStretch(1);
    def->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (auto *grid = qobject_cast<QGridLayout *>(mainTab->widget(mainTab->count() - 1)->layout())) {
        grid->addWidget(def, 2, 0, 1, 2);
        grid->setRowStretch(3, 1);
    }

    ReportJob job;
    job.layout = [this](ReportCanvas &r, const RptSettings &s, const Progress &p) {
        buildStandardScoresRpt(r, s, extras(), standardDef(), p);
    };
    job.document = [this](const QString &file, const RptSettings &s, const Progress &p) {
        writeStandardScoresWord(file, s, extras(), standardDef(), p);
    };
    setJob(job);
}

void frmStandardScoresRpt::cmdClsQianJiming_Click()
{
    // No test of year, semester or exam type here, unlike the score lists.
    ReportDialogFrame::cmdClsQianJiming_Click();
}

bool frmStandardScoresRpt::checkRptSelection()
{
    if (!frmScoresRpt::checkRptSelection())
        return false;
    // The boxes were taken whole before this check; an empty one keeps
    // its default, as in the teacher evaluation.
    if (txtBiaoZhun->text().isEmpty())
        txtBiaoZhun->setText(QStringLiteral("100"));
    if (txtBiaozhunJifen->text().isEmpty())
        txtBiaozhunJifen->setText(QStringLiteral("500"));
    return true;
}

RptSettings frmStandardScoresRpt::readSettings()
{
    RptSettings s = frmScoresRpt::readSettings();
    s.page.kind = 18;
    return s;
}

StandardScoreDef frmStandardScoresRpt::standardDef() const
{
    return {typedNumber(txtBiaoZhun), typedNumber(txtBiaozhunJifen)};
}
