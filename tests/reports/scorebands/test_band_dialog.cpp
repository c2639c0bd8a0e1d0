// The total-score band dialog: its start values and own handlers, the
// checks before a report, the band grid, and a report through the outputs.
#include "BandFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/ReportDialogFrame.h"
#include "reports/scorebands/BandChecks.h"
#include "reports/scorebands/ShuduanGrid.h"
#include "reports/scorebands/frmZongFenRpt.h"
#include "shell/CommandRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

struct BandDialog : BandFixture {
    std::unique_ptr<frmZongFenRpt> dialog;

    // mainYear: the main window's school year, which may differ from the
    // dialog's own.
    frmZongFenRpt &openBands(const QString &mainYear = QString())
    {
        dialog = std::make_unique<frmZongFenRpt>(Exam{mainYear.isEmpty() ? year : mainYear, u("上学期"), u("期末考"),
                                                      u("初一年")});
        dialog->Form_Load();
        return *dialog;
    }
    void tickSubjects(const QStringList &names) { tick(dialog->lstSubs, names); }
};

TEST_F(BandDialog, StartValuesAndOwnHandlers)
{
    frmZongFenRpt &d = openBands();
    EXPECT_EQ(d.windowTitle(), u("报表设置(总分分数段分布情况一览表)"));
    EXPECT_EQ(d.mainTab->tabText(d.mainTab->count() - 1), u("总分分数段"));
    EXPECT_EQ(d.txtMaintitle->text(), year + u("初一年上学期期末考总分分数段分布一览表"));
    EXPECT_EQ(d.txtSubsZongFen->text(), u("300"));
    EXPECT_TRUE(d.bands->Fram->title().isEmpty());
    EXPECT_EQ(d.txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
    EXPECT_DOUBLE_EQ(d.textStyle(d.txtbiaotou).font.Size, 10.5);
    EXPECT_EQ(d.txtYejiaoheight->text(), u("0.5"));
    EXPECT_EQ(d.txtFooter->toPlainText(), u("说明:X分以上,指大于等于≥X分。X分以下,指小于<X分。\n"));
    EXPECT_TRUE(d.bands->FraZongFenDim->isHidden());
    EXPECT_EQ(d.bands->gridCaption->text(), u("总分分数段分布定义表"));
    EXPECT_EQ(d.bands->grid->column(0).caption, u("起始分(≥)"));
    EXPECT_EQ(d.bands->grid->column(1).caption, u("终止分(≤)"));

    tickSubjects(list({"语文", "数学"}));
    EXPECT_EQ(d.bands->Fram->title(), u("总分为:300"));
    tickSubjects(list({"语文", "数学", "英语"}));
    EXPECT_EQ(d.txtSubsZongFen->text(), u("450"));
    tickSubjects({});
    EXPECT_EQ(d.bands->Fram->title(), u("总分为:100"));

    // A top-N box is read to the nearest whole number when the report is
    // made; a negative N is refused, never made positive.
    for (const auto &[typed, count] : {std::pair{"6.5", 6}, {"7.5", 8}, {"", 6}}) {
        d.txtclsX->setText(u(typed));
        EXPECT_TRUE(takeNumberBoxes(&d)) << typed;
        EXPECT_EQ(topCountOf(d.txtclsX->text()), count) << typed;
    }
    d.txtclsX->setText(u("-3"));
    EXPECT_FALSE(takeNumberBoxes(&d));
    EXPECT_EQ(ui->last(), u("“班级前几名”不能是负数(填的是“-3”)，请重新输入!"));
    d.txtclsX->setText(u("6"));
    d.txtFooter->setPlainText(u("我的注脚"));
    d.optstytle[1]->click();
    EXPECT_EQ(d.txtFooter->toPlainText(), u("说明:a/b,a是小计；b是累计。"));
    d.optstytle[0]->click();
    EXPECT_EQ(d.txtFooter->toPlainText(), u("说明:X分以上,指大于等于≥X分。X分以下,指小于<X分。"));

    d.bands->optZongFen[1]->click();
    EXPECT_FALSE(d.bands->FraZongFenDim->isHidden());
    EXPECT_TRUE(d.bands->fraZongFenDengCha->isHidden());
    d.bands->txtjiange->setText(u("-20"));
    EXPECT_FALSE(takeNumberBoxes(&d));
    EXPECT_EQ(ui->last(), u("“间隔分”不能是负数(填的是“-20”)，请重新输入!"));
}

TEST_F(BandDialog, ChecksFillDefaultsFromTheDialogsOwnYearAndRefuseBadBoxes)
{
    // The main window shows a year without subject limits; the dialog keeps
    // its own, whose full marks are 150, 150 and 100.
    frmZongFenRpt &d = openBands(u("1999~2000学年"));
    ASSERT_EQ(d.CmbYear->currentText(), year);
    d.lstCls->setAllTicked(false);
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级(须打勾).谢谢!"));
    d.lstCls->setAllTicked(true);
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目(须打勾).谢谢!"));

    tickSubjects(list({"语文", "数学", "政治"}));
    d.txtGradeX->clear();
    d.txtclsX->clear();
    EXPECT_TRUE(d.checkRptSelection());
    EXPECT_EQ((QStringList{d.txtGradeX->text(), d.txtclsX->text(), d.bands->txtShangxian->text(),
                           d.bands->txtXiaXian->text(), d.bands->txtjiange->text()}),
              list({"6", "6", "400", "200", "20"}));

    // A box that holds text keeps it; a wrong one is named, with the focus.
    d.bands->txtXiaXian->setText(u("500"));
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), u("上限分不能小于下限分,请您重新输入!"));
    EXPECT_EQ(d.mainTab->currentWidget(), d.bandTab);
    EXPECT_TRUE(d.bands->txtShangxian->hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST_F(BandDialog, CustomBandsNeedRowsAndTheGridStoresWhatIsTyped)
{
    frmZongFenRpt &d = openBands();
    tickSubjects(list({"语文"}));
    d.bands->optZongFen[1]->click();
    const size_t before = ui->messages.size();
    EXPECT_FALSE(d.checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您输入自定义的各分数段区间！"));
    EXPECT_EQ(ui->messages.size(), before + 1);

    // 填充 from the full mark of the ticked subject, then delete a row.
    d.bands->cmdTianChong->click();
    EXPECT_EQ(d.bands->rowCount(), 7); // 150: 10..29 up to 130..149
    EXPECT_TRUE(d.checkRptSelection());
    d.bands->grid->setCurrentCell(0, 0);
    ui->answers = {MsgResult::Yes};
    d.bands->cmddel->click();
    EXPECT_EQ(ui->last(), u("您确定要删除\"10～29\"这个记录吗?"));
    EXPECT_EQ(BandTable{}.rows().size(), 6);

    // The empty new row asks nothing.
    const size_t asked = ui->messages.size();
    d.bands->grid->setCurrentCell(d.bands->rowCount(), 0);
    d.bands->cmddel->click();
    EXPECT_EQ(ui->messages.size(), asked);

    // A band cell reads what is typed by the one number rule: a text that is
    // no score is refused naming its column and keeps the stored start;
    // empty stores 0.
    RecordsetModel *m = d.bands->grid->model();
    const int col = m->columnIndex(u("StartS"));
    const float stored = BandTable{}.rows().at(0).first;
    const struct {
        const char *typed;
        float start;      // the first band's start after the row is stored
        const char *told; // the refusal
    } cases[] = {
        {"12abc", stored, "“起始分(≥)”须填数字，“12abc”不是数字，请重新输入!"},
        {"1e3", stored, "“起始分(≥)”须填数字，“1e3”不是数字，请重新输入!"},
        {"-5", stored, "“起始分(≥)”不能是负数(填的是“-5”)，请重新输入!"},
        {"２８.５", 28.5f, nullptr},
        {"", 0, nullptr},
    };
    for (const auto &c : cases) {
        ui->messages.clear();
        const bool taken = m->setData(m->index(0, col), u(c.typed), Qt::EditRole);
        EXPECT_EQ(taken, c.told == nullptr) << c.typed;
        d.bands->grid->commit();
        EXPECT_EQ(BandTable{}.rows().at(0).first, c.start) << c.typed;
        EXPECT_EQ(ui->texts(), c.told ? QStringList{u(c.told)} : QStringList()) << c.typed;
    }
}

TEST_F(BandDialog, DefineWithoutClassesAndTheCommand)
{
    frmZongFenRpt &d = openBands();
    d.cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tickSubjects(list({"语文"}));
    d.lstCls->clear();
    d.cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."));
    registerScoreBandCommands();
    EXPECT_TRUE(hasCommand(u("mnu_ZongFenFenbu")));
}

TEST_F(BandDialog, PreviewShowsTheReportAndSetsTheScope)
{
    frmZongFenRpt &d = openBands();
    tickSubjects(list({"语文", "数学", "政治"}));
    d.optStudents[1]->setChecked(true);
    QString caption;
    QStringList texts;
    ReportDialogFrame::setPreviewer([&](ReportCanvas &r, QWidget *) {
        caption = r.Caption;
        for (const auto &c : r.Detail().controls())
            if (c->kind() == CanvasControlKind::Label)
                texts << static_cast<const CanvasLabel &>(*c).Caption;
    });
    gbytStsfanWei = 0;
    d.CmdPreview_Click();
    EXPECT_EQ(caption, u("总分分数段分布表"));
    EXPECT_TRUE(texts.contains(u("400\r\n以上")));
    EXPECT_TRUE(texts.contains(u("分数段人数分布情况(总分为:400分)")));
    EXPECT_EQ(gbytStsfanWei, 1);
}

TEST_F(BandDialog, DocumentSavedThenOpenedOrTheFileMessage)
{
    frmZongFenRpt &d = openBands();
    tickSubjects(list({"语文", "数学"}));
    ui->files = {folder.file(u("总分分数段"))};
    d.cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    ASSERT_EQ(ui->shownFiles.size(), 1);
    EXPECT_TRUE(ui->shownFiles[0].endsWith(u("总分分数段.docx")));
    EXPECT_TRUE(QFileInfo::exists(ui->shownFiles[0]));

    ui->files = {folder.file(u("无此目录/总分分数段.docx"))};
    d.cmdWord_Click();
    EXPECT_TRUE(ui->last().startsWith(u("您的系统还未安装打印机驱动程序或者你需要指定另外一个Word文件名!\n")))
        << ui->last();
    EXPECT_EQ(ui->shownFiles.size(), 1);
}
