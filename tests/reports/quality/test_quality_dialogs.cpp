// The two overview dialogs on the small generated school: the tab
// "等级、分数段", what they hand the overview, and their outputs.
#include "platform/ui/DialogKit.h"
#include "reports/framework/FrameFixture.h"
#include "WriteRightsSupport.h"

#include "core/Selections.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/quality/QualityCommands.h"
#include "reports/quality/frmJiaoxueZhiliangRptEX.h"
#include "shell/CommandRegistry.h"
#include "shell/frmSysSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

struct QualityDialogs : FrameFixture {

    void SetUp() override
    {
        FrameFixture::SetUp();
        recordPreviews();
    }

    template <class Dialog>
    std::unique_ptr<Dialog> openQuality()
    {
        auto d = open<Dialog>(mainExam());
        d->Tag = u("1");
        return d;
    }
    static QStringList captions(const QualityLevelsTab &t)
    {
        QStringList out;
        for (QLabel *l : t.txtABCD)
            out << l->text();
        return out;
    }
    static QStringList totalBoxes(const QualityLevelsTab &t)
    {
        QStringList out{t.txtZF->text()};
        for (QLineEdit *b : t.txtZFDim)
            out << b->text();
        return out;
    }
    QStringList storedNames()
    {
        QStringList names;
        getABCDENames(names);
        return names;
    }
    // The stored full mark and lines of the total, as singles.
    QStringList storedTotal()
    {
        const auto rows = gDB.rows(u("SELECT Maxs,Es,liang,Jige,lowS FROM tsubdim WHERE Year=? AND Grade=1 AND Subject='总分'"),
                                   {year});
        QStringList out;
        for (const QVariant &v : rows.empty() ? QVariantList() : rows[0])
            out << QString::number(double(float(v.toDouble())), 'g', 7);
        return out;
    }
};

} // namespace

TEST_F(QualityDialogs, LevelNamePresetsAreStoredAtOnce)
{
    auto d = openQuality<frmJiaoxueZhiliangRpt>();
    QualityLevelsTab &t = *d->levelsTab;
    EXPECT_EQ(captions(t), list({"优秀", "良好", "及格", "低分"})); // the stored names at start
    EXPECT_FALSE(t.CmdSet->isHidden());

    t.OptLabelName[3]->click();
    EXPECT_EQ(storedNames(), list({"A等", "B等", "C等", "D等"}));
    EXPECT_EQ(captions(t), list({"A等", "B等", "C等", "D等"}));
    EXPECT_TRUE(t.frameDimSelf->isHidden());

    // "自定义" stores the standard names, then "应用" what was typed; an
    // empty name keeps its level's.
    t.OptLabelName[4]->click();
    EXPECT_FALSE(t.frameDimSelf->isHidden());
    EXPECT_EQ(storedNames(), list({"优秀", "良好", "及格", "低分"}));
    t.TxtA->setText(u("甲等"));
    t.txtD->clear();
    t.CmdSaveClslbl->click();
    EXPECT_EQ(ui->last(), u("应用成功!谢谢!"));
    EXPECT_EQ(storedNames(), list({"甲等", "良好", "及格", "低分"}));
    EXPECT_EQ(captions(t)[0], u("甲等"));

    // The segment dialog shows the design captions until a preset is
    // clicked, and has no "定义".
    auto ex = openQuality<frmJiaoxueZhiliangRptEX>();
    QualityLevelsTab &e = *ex->levelsTab;
    EXPECT_EQ(captions(e), list({"优秀分", "良好分", "及格分", "低分线"}));
    EXPECT_TRUE(e.CmdSet->isHidden());
    EXPECT_EQ(e.Label33->text(), u("2.其它等级均是分段独立统计(不累计)"));
    e.TxtA->setText(u("乙等"));
    e.CmdSaveClslbl->click();
    EXPECT_EQ(captions(e)[0], u("优秀分")); // not refreshed by "应用"
    e.OptLabelName[2]->click();
    EXPECT_EQ(captions(e), list({"本一", "本二", "本三", "专科"}));
}

// The level names are the whole school's: a teacher's click on a preset or
// 应用 is refused naming them, the option stays where it was and the
// names stay stored.
TEST_F(QualityDialogs, ATeacherIsRefusedTheLevelNames)
{
    loginWithRights(u("王老师"), u("*55*+初一年+班1班+班2班+班3班+语文"));
    auto d = openQuality<frmJiaoxueZhiliangRpt>();
    QualityLevelsTab &t = *d->levelsTab;
    const QStringList names = storedNames();
    const QString refused = u("用户--王老师的权限不够，请与系统管理员联系!（等级标签名称不在其权限之内）");
    t.OptLabelName[3]->click();
    EXPECT_EQ(ui->last(), refused);
    EXPECT_TRUE(t.OptLabelName[0]->isChecked());
    EXPECT_EQ(captions(t), list({"优秀", "良好", "及格", "低分"}));
    ui->messages.clear();
    t.CmdSaveClslbl->click();
    EXPECT_EQ(ui->texts(), QStringList{refused});
    EXPECT_EQ(storedNames(), names);
}

TEST_F(QualityDialogs, TotalFullMarkAndLines)
{
    gDB.exec(u("DELETE FROM tsubdim WHERE Year=? AND Grade=1"), {year});
    auto d = openQuality<frmJiaoxueZhiliangRpt>();
    QualityLevelsTab &t = *d->levelsTab;
    // No subject ticked and no stored row: 750 and its shares, shown and
    // stored by "保存", not by the opening.
    EXPECT_EQ(totalBoxes(t), list({"750", "675", "600", "450", "150"}));
    EXPECT_TRUE(storedTotal().isEmpty());
    t.cmdSave->click();
    EXPECT_EQ(storedTotal(), list({"750", "675", "600", "450", "150"}));

    gDB.exec(u("INSERT INTO tsubdim(Subcode,Subject,Year,Grade,Maxs,Es,liang,Jige,lowS,discount) "
               "VALUES (1,'语文',?,1,150,135,120,90,30,1)"), {year});
    gDB.exec(u("UPDATE tsubdim SET Es=700 WHERE Subject='总分'"));
    tick(d->lstSubs, list({"语文", "数学"}));
    // The stored lines stand while the full mark follows the subjects.
    EXPECT_EQ(totalBoxes(t), list({"250", "700", "600", "450", "150"}));
    t.CheckRefresh->click();
    EXPECT_EQ(totalBoxes(t), list({"250", "225", "200", "150", "50"}));

    // "保存": empty boxes get their defaults from the full mark.
    t.txtZFDim[1]->clear();
    t.txtZFDim[3]->clear();
    t.cmdSave->click();
    EXPECT_EQ(ui->last(), u("成功保存总分定义！"));
    EXPECT_EQ(totalBoxes(t), list({"250", "225", "200", "150", "50"}));
    EXPECT_EQ(storedTotal(), list({"250", "225", "200", "150", "50"}));
    // A box that is no number is refused and nothing is stored.
    t.txtZFDim[0]->setText(u("230分"));
    t.cmdSave->click();
    EXPECT_TRUE(ui->last().contains(u("230分"))) << ui->last();
    EXPECT_EQ(storedTotal()[1], u("225"));
}

TEST_F(QualityDialogs, SegmentTablesAndTheirDefaults)
{
    auto d = openQuality<frmJiaoxueZhiliangRpt>();
    QualityLevelsTab &t = *d->levelsTab;
    t.checkSubFenShuDuanPrint[2]->setChecked(false);
    t.txtOneStart->setText(u("92.5"));
    t.txtSixStart->setText(u("-40"));
    EXPECT_FALSE(takeNumberBoxes(&*d)) << "the sixth start is a number box too";
    EXPECT_EQ(ui->last(), u("“第六段起点”不能是负数(填的是“-40”)，请重新输入!"));
    t.txtSixStart->setText(u("40"));
    SegmentTable canvas = t.getFenShuDuan(false);
    EXPECT_EQ(canvas[0].start, 92.5f);
    EXPECT_EQ(canvas[0].end, 0);
    // Not printed, but its bounds still part its neighbours' scores.
    EXPECT_FALSE(canvas[2].used());
    EXPECT_EQ(canvas[2].start, 70);
    EXPECT_EQ(canvas[2].end, 79.9f);
    EXPECT_EQ(canvas[5].start, 40);
    EXPECT_EQ(canvas[5].end, -2);
    EXPECT_EQ(t.getFenShuDuan(true)[2].start, 70); // the document's table keeps it

    // A bound segment that is no number stops an output, the box named.
    t.txtTwoStart->setText(u("-"));
    EXPECT_FALSE(takeNumberBoxes(d.get()));
    EXPECT_EQ(ui->last(), u("“第二段起点”须填数字，“-”不是数字，请重新输入!"));
    t.txtTwoStart->clear();
    // Before an output the ticked segments' empty bounds get whole numbers.
    t.txtTwoEnd->clear();
    t.txtThreeEnd->clear(); // not ticked: stays empty
    tick(d->lstSubs, list({"语文"}));
    ASSERT_TRUE(d->checkRptSelection());
    EXPECT_EQ(t.txtTwoStart->text(), u("80"));
    EXPECT_EQ(t.txtTwoEnd->text(), u("89"));
    EXPECT_EQ(t.txtThreeEnd->text(), QString());

    // Points or percent: captions only.
    t.CheckFenShu->click();
    EXPECT_EQ(t.frameFenshuDanke->title(), u("各单科的分数段"));
    EXPECT_EQ(t.lblFenShu[9]->text(), u("分"));
    EXPECT_EQ(t.txtOneStart->text(), u("92.5"));
    t.CheckFenShu->click();
    EXPECT_EQ(t.lbl->text(), u("说明:A% ～ B%代表满分的A%≤［分数段］≤B%"));
}

TEST_F(QualityDialogs, WhatEachFormHandsTheOverview)
{
    auto cross = openQuality<frmJiaoxueZhiliangRpt>();
    auto seg = openQuality<frmJiaoxueZhiliangRptEX>();
    for (ReportDialogFrame *d : {static_cast<ReportDialogFrame *>(cross.get()), static_cast<ReportDialogFrame *>(seg.get())})
        tick(d->lstSubs, list({"语文", "数学"}));
    for (auto *t : {cross->levelsTab, seg->levelsTab}) {
        t->CheckZFitem->setChecked(true);
        t->Checkdiscount->setChecked(true);
        t->checkSubFenShuDuanPrint[1]->setChecked(false);
    }
    cross->lstCls->item(1)->setCheckState(Qt::Unchecked);
    seg->lstCls->item(1)->setCheckState(Qt::Unchecked);

    // A4, 1.5 cm margins, header 1.0 and footer 1 cm: 400 twips off in the
    // cross form, 200 in the segment form's canvas.
    const RptSettings c = cross->readSettings();
    const RptSettings s = seg->readSettings();
    EXPECT_NEAR(c.printWidth, 18 * TwipsPerCm - 200, 0.01);
    EXPECT_NEAR(c.printHeight, 24.7 * TwipsPerCm - 15 - 400, 0.01);
    EXPECT_NEAR(s.printHeight - c.printHeight, 200, 0.01);
    EXPECT_EQ(c.subjects, list({"语文", "数学", "总分"}));
    EXPECT_TRUE(c.useDiscount);
    EXPECT_EQ(s.subjects, list({"语文", "数学"})); // the canvas leaves the total out
    EXPECT_FALSE(seg->levelsTab->extras(false).segments[1].used());

    // The segment form's document: 400 off, the total last, the classes
    // left out, only the ticked segments.
    const auto [ds, dx] = seg->documentRequest();
    EXPECT_NEAR(ds.printHeight, c.printHeight, 0.01);
    EXPECT_EQ(ds.subjects, list({"语文", "数学", "总分"}));
    EXPECT_TRUE(ds.useDiscount);
    EXPECT_EQ(ds.unselClasses, QVector<qint16>({2}));
    EXPECT_FALSE(dx.segments[1].used());
    EXPECT_TRUE(dx.withTotal);
    // The cross form's document takes all six segments.
    EXPECT_EQ(cross->documentRequest().second.segments[1].start, 80);

    // Until the documents' writers come, "Word报表" is off with the
    // frame's tip, and nothing runs.
    for (ReportDialogFrame *d : {static_cast<ReportDialogFrame *>(cross.get()), static_cast<ReportDialogFrame *>(seg.get())}) {
        EXPECT_FALSE(d->cmdWord->isEnabled());
        EXPECT_EQ(d->cmdWord->toolTip(), u("该报表的Word文档尚未提供"));
        d->cmdWord_Click();
    }
    EXPECT_TRUE(ui->fileRequests.empty());
    EXPECT_TRUE(ui->messages.empty()) << ui->last();
}

TEST_F(QualityDialogs, PreviewOfBothFormsAndAFailedLayout)
{
    auto cross = openQuality<frmJiaoxueZhiliangRpt>();
    tick(cross->lstSubs, list({"语文"}));
    cross->CmdPreview_Click();
    ASSERT_EQ(previews, 1) << ui->last();
    EXPECT_TRUE(shown.contains(u("(表七.样式①)共 1 页")));
    EXPECT_TRUE(shown.contains(u("合计")));
    EXPECT_TRUE(shown.contains(u("一班")));

    auto seg = openQuality<frmJiaoxueZhiliangRptEX>();
    tick(seg->lstSubs, list({"语文"}));
    seg->CmdPreview_Click();
    ASSERT_EQ(previews, 2) << ui->last();
    EXPECT_TRUE(shown.contains(u("(表七.样式②)共 1 页")));
    EXPECT_TRUE(shown.join(u("|")).contains(u("注：各等级为分段统计(小计);各分数段也为小计")));

    // A subject the score table has no column for: the cause is told and
    // nothing is shown.
    seg->lstSubs->addItem(u("无此科"));
    seg->lstSubs->item(seg->lstSubs->count() - 1)->setCheckState(Qt::Checked);
    seg->CmdPreview_Click();
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(ui->last().contains(u("无此科"))) << ui->last();
}

TEST_F(QualityDialogs, MenuCommandsOpenTheDialogs)
{
    registerQualityCommands();
    struct Case {
        const char *item, *caption, *titleEnd;
    };
    const Case cases[] = {
        {"mnu_JiaoXueZhiLiang", "报表设置--教学质量一览表(交叉统计)", "教学质量一览表"},
        {"mnu_JiaoXueZhiLiangEX", "报表设置--教学质量一览表(分段统计)", "教学质量一览表(分段统计)"},
    };
    for (const Case &c : cases) {
        QString caption, title, tag;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<ReportDialogFrame *>(QApplication::activeModalWidget());
            if (!d)
                return;
            caption = d->windowTitle();
            title = d->txtMaintitle->text();
            tag = d->Tag;
            d->close();
        });
        runCommand(u(c.item));
        EXPECT_EQ(caption, u(c.caption));
        EXPECT_TRUE(title.endsWith(u(c.titleEnd))) << title;
        EXPECT_EQ(tag, u("1"));
    }
}

TEST_F(QualityDialogs, DefineOpensTheSettingsOnTheDialogsExamAndTopXAsksForAGrade)
{
    auto d = openQuality<frmJiaoxueZhiliangRpt>();
    QString shownYear, shownGrade;
    QTimer::singleShot(0, [&] {
        auto *s = qobject_cast<frmSysSet *>(QApplication::activeModalWidget());
        if (!s)
            return;
        shownYear = s->CmbXL->currentText();
        shownGrade = s->cmbNj->currentText();
        s->close();
    });
    d->levelsTab->CmdSet->click();
    EXPECT_EQ(shownYear, year);
    EXPECT_EQ(shownGrade, u("初一年"));

    // The segment dialog's class top-X without a grade.
    auto ex = openQuality<frmJiaoxueZhiliangRptEX>();
    tick(ex->lstSubs, list({"语文"}));
    ex->cmbNj->setCurrentIndex(-1);
    ex->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择年级!"));
}
