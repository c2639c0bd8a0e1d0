// The two tracking dialogs on the small generated school: start-up, the
// subtitle, "定义", the page values, what they hand the table, the total,
// and their outputs.
#include "reports/framework/FrameFixture.h"

#include "platform/canvas/ReportCanvas.h"
#include "platform/db/Schema.h"
#include "platform/package/PackageReader.h"
#include "reports/qualitytracking/TrackingCommands.h"
#include "reports/qualitytracking/frmJiaoxueZhiliangGenZongRptEX.h"
#include "shell/CommandRegistry.h"
#include "shell/frmSysSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

namespace {

using Cross = frmJiaoxueZhiliangGenZongRpt;
using Segment = frmJiaoxueZhiliangGenZongRptEX;

// Adds a second exam to the generated school so that there is something to compare, and replaces
// the class top-X dialog by a recorder. Both are in place before a test opens its dialogs, since
// these choose the compared exam when they start.
struct TrackingDialogs : FrameFixture {
    int topXOpened = 0;
    int topXListed = 0; // the classes the class top-X dialog was opened with

    void SetUp() override
    {
        FrameFixture::SetUp();
        recordPreviews();
        setClassTopXOpener([this](ClassTopXCaller &caller, QWidget *) {
            ++topXOpened;
            topXListed = int(caller.topXListedClasses().size());
        });
        // The exam compared: 下学期 期中考, a copy of 上学期 期末考 with every
        // 语文 score 10 lower.
        QStringList columns;
        // Counter columns are left out so that the database numbers the copied rows itself;
        // copying their values would repeat existing ones.
        for (const FieldDef &f : gDB.columns(u("tHSR")))
            if (f.type != FieldType::Counter)
                columns << quoteName(f.name);
        // The select list starts as the column list and is changed entry by entry, so both keep
        // the same order and length, as INSERT ... SELECT matches them by position.
        QStringList select = columns;
        select.replaceInStrings(QRegularExpression(u("^\\[XueQi\\]$"), QRegularExpression::CaseInsensitiveOption),
                                u("'下学期'"));
        select.replaceInStrings(QRegularExpression(u("^\\[TestT\\]$"), QRegularExpression::CaseInsensitiveOption),
                                u("'期中考'"));
        // The pattern is anchored at both ends, so only the entry that is exactly this column
        // becomes an expression. A null score stays null when 10 is subtracted.
        select.replaceInStrings(QRegularExpression(u("^\\[语文\\]$")), u("[语文]-10"));
        gDB.exec(u("INSERT INTO tHSR(%1) SELECT %2 FROM tHSR WHERE XueQi='上学期' AND TestT='期末考'")
                     .arg(columns.join(u(",")), select.join(u(","))));
        // This runs after the copy, so the rows of both exams start out counted in the statistics.
        gDB.exec(u("UPDATE tHSR SET blnTongji=1"));
    }
    void TearDown() override
    {
        // The opener is global and would otherwise keep pointing at a fixture that no longer
        // exists.
        setClassTopXOpener({});
        FrameFixture::TearDown();
    }
    static QStringList innerTabs(const QualityLevelsTab &t)
    {
        QStringList out;
        for (int i = 0; i < t.SSTab2->count(); ++i)
            out << t.SSTab2->tabText(i);
        return out;
    }
    // Counts the stored rows of all classes, to show whether a command wrote to the table.
    int clsxRows() { return gDB.scalar(u("SELECT count(*) FROM tClsx")).toInt(); }
};

} // namespace

TEST_F(TrackingDialogs, OpeningOnTheMainWindowsExamAndOnEmptySelectors)
{
    auto c = open<Cross>(mainExam());
    auto s = open<Segment>(mainExam());
    EXPECT_EQ(c->windowTitle(), u("报表设置(教学质量对比跟踪表--交叉统计)"));
    EXPECT_EQ(s->windowTitle(), u("报表设置(教学质量对比跟踪表--分段统计)"));
    // What both dialogs have in common is checked in the loop, through the base class; the texts
    // and notes in which they differ follow after it.
    for (Cross *d : {c.get(), static_cast<Cross *>(s.get())}) {
        // This exam is the main window's; the exam compared starts on the
        // other one with scores, not on this one again.
        EXPECT_EQ(d->CmbXueqiEx->currentText(), u("下学期"));
        EXPECT_EQ(d->CmbTesttypeEx->currentText(), u("期中考"));
        EXPECT_EQ(d->txtFuTitle->text(), u("本次(上学期期末考);上次(下学期期中考)"));
        EXPECT_EQ(d->txtMaintitle->text(), year + u("初一年上学期期末考教学质量一览表"));
        EXPECT_EQ(d->lstCls->count(), 2);
        EXPECT_EQ(innerTabs(*d->levelsTab), list({"等级标签名称", "单科分数段", "定义总分各等级", "指定另一考试成绩"}));
        EXPECT_EQ(d->cmbZhiZhangType->currentText(), u("A4(21.0 x 29.7厘米)"));
        EXPECT_TRUE(d->opt[0]->isChecked());
        EXPECT_EQ(d->txtYemeiHeight->text(), u("1.0"));
        EXPECT_EQ(d->txtYejiaoheight->text(), u("1"));
        EXPECT_EQ(d->txtbiaotou->text(), u("字体(宋体),字号(9号),字型(正常)"));
        EXPECT_EQ(d->txtData->text(), u("字体(宋体),字号(9号),字型(正常)"));
        EXPECT_FALSE(d->txtCols->isEnabled());
        EXPECT_FALSE(d->Text1->isEnabled());
        // isHidden() reports the widget's own state, so the answer doesn't depend on whether its
        // tab page is in front.
        EXPECT_TRUE(d->blnMingciBulianxu->isHidden());
        d->OptFanWei[3]->click();
        EXPECT_FALSE(d->blnMingciBulianxu->isHidden());
        // The level captions of the total come from the stored names.
        EXPECT_EQ(d->levelsTab->txtABCD[0]->text(), u("优秀"));
    }
    // The two notes say how levels are counted. A score in the 优秀 range also counts as 良好 and 及格
    // in the cross form, but in the segment form it counts as 优秀 alone.
    EXPECT_EQ(c->txtFooter->toPlainText(), u("注：各等级为交叉统计(有累计);各分数段为小计\n"));
    EXPECT_EQ(s->txtFooter->toPlainText(), u("注：各等级为分段统计(小计);各分数段为小计\n"));
    EXPECT_EQ(c->levelsTab->Label33->text(),
              u("2.其它等级均是交叉统计(有累计),如:良好段则包含了优秀段,及格段则包含了优良段"));
    EXPECT_EQ(s->levelsTab->Label33->text(), u("2.其它等级均是分段统计(小计),如:良好段不包含优秀段,及格段不包含优良段"));

    // The range tab: the note on the cross dialog only; the segment
    // dialog's tip waits for a range option.
    auto c2 = open<Cross>(mainExam());
    // New dialogs are needed here: the loop clicked a range option in the earlier ones, so the
    // segment dialog's tip would no longer be in its starting state.
    auto s2 = open<Segment>(mainExam());
    EXPECT_FALSE(c2->Label17->isHidden());
    EXPECT_TRUE(s2->Label17->isHidden());
    EXPECT_FALSE(c2->lbltips->isHidden());
    EXPECT_TRUE(s2->lbltips->isHidden());
    s2->OptFanWei[1]->click();
    EXPECT_FALSE(s2->lbltips->isHidden());

    // Empty selectors: the first semester and exam type on both sides, no
    // grade, no class.
    auto e = open<Cross>(Exam{});
    EXPECT_EQ(e->CmbXueqi->currentIndex(), 0);
    EXPECT_EQ(e->CmbXueqiEx->currentIndex(), 0);
    // The two sides are compared with each other, so the check doesn't depend on which exam type
    // the list starts with.
    EXPECT_EQ(e->CmbTesttypeEx->currentText(), e->cmbTesttype->currentText());
    EXPECT_TRUE(e->cmbNj->currentText().isEmpty());
    EXPECT_EQ(e->lstCls->count(), 0);
}

TEST_F(TrackingDialogs, TheSubtitleFollowsTheFourExamSelectors)
{
    auto d = open<Segment>(mainExam());
    // The selectors of the compared exam change the second half of the subtitle. Those of this
    // exam, used further down, change the first half and the main title as well.
    pick(d->CmbTesttypeEx, u("期末考"));
    EXPECT_EQ(d->txtFuTitle->text(), u("本次(上学期期末考);上次(下学期期末考)"));
    pick(d->CmbTesttypeEx, u("期中考"));
    EXPECT_EQ(d->txtFuTitle->text(), u("本次(上学期期末考);上次(下学期期中考)"));
    // Kept to show that the next choice also rewrites the main title.
    const QString title = d->txtMaintitle->text();
    pick(d->cmbTesttype, u("期中考"));
    EXPECT_EQ(d->txtFuTitle->text(), u("本次(上学期期中考);上次(下学期期中考)"));
    EXPECT_NE(d->txtMaintitle->text(), title);
    pick(d->CmbXueqi, u("下学期"));
    EXPECT_EQ(d->txtFuTitle->text(), u("本次(下学期期中考);上次(下学期期中考)"));
    EXPECT_TRUE(d->txtMaintitle->text().endsWith(u("下学期期中考教学质量一览表")));

    // A typed subtitle stays through a year or grade choice, until the
    // next semester or exam type.
    d->txtFuTitle->setText(u("自拟副标题"));
    pick(d->CmbYear, year);
    pick(d->cmbNj, u("初一年"));
    EXPECT_EQ(d->txtFuTitle->text(), u("自拟副标题"));
    pick(d->CmbTesttypeEx, u("期末考"));
    EXPECT_EQ(d->txtFuTitle->text(), u("本次(下学期期中考);上次(下学期期末考)"));
}

TEST_F(TrackingDialogs, DefineRefusesInEachDialogsOrderAndPreparesEveryListedClass)
{
    struct Case {
        bool segment;
        bool subject;
        bool grade;   // a grade chosen
        bool classes; // classes listed
        const char *message; // nullptr: the class top-X dialog opens
    };
    // Both dialogs ask for a subject first. The cross dialog then looks for listed classes and
    // looks at the grade only to choose its message when there are none, so a list without a grade
    // is accepted. The segment dialog insists on the grade before it looks at the classes.
    const Case cases[] = {
        {false, false, true, true, "请您选择科目!"},
        {false, false, false, false, "请您选择科目!"},
        {false, true, false, false, "请选择一个年级来进行定义!"},
        {false, true, true, false, "初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."},
        {false, true, false, true, nullptr}, // the cross dialog looks at the classes first
        {true, false, false, false, "请您选择科目!"},
        {true, true, false, true, "请您选定年级!"},
        {true, true, true, false, "初一年尚未分班或者尚未输入学生\n名单,无法定义班级前几名."},
        {true, true, true, true, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.segment << c.subject << c.grade << c.classes);
        std::unique_ptr<Cross> d;
        if (c.segment)
            d = open<Segment>(mainExam());
        else
            d = open<Cross>(mainExam());
        // A new dialog starts with its grade and classes filled in, so a case is made by taking
        // away what it lacks; just the subject has to be added.
        if (c.subject)
            tick(d->lstSubs, list({"语文"}));
        if (!c.classes)
            d->lstCls->clear();
        if (!c.grade)
            d->cmbNj->setCurrentIndex(-1);
        // An emptied list has no item 1, hence the test on the count. Unticking the second class
        // lets the expected 2 below tell listed classes from ticked ones.
        d->lstCls->count() ? d->lstCls->item(1)->setCheckState(Qt::Unchecked) : void();
        // With the table emptied first, a count of 0 afterwards shows that the command itself
        // stored nothing.
        gDB.exec(u("DELETE FROM tClsx"));
        ui->messages.clear();
        // The counter runs on through the cases, so it is compared with its value before the
        // click.
        const int opened = topXOpened;
        d->cmdClsQianJiming_Click();
        if (c.message) {
            EXPECT_EQ(ui->last(), u(c.message));
            EXPECT_EQ(topXOpened, opened);
            EXPECT_EQ(clsxRows(), 0);
        } else {
            EXPECT_TRUE(ui->messages.empty()) << ui->last();
            EXPECT_EQ(topXOpened, opened + 1);
            EXPECT_EQ(topXListed, 2); // the unticked class too
            EXPECT_EQ(clsxRows(), 0); // held by the dialog, stored with its 应用
        }
    }
}

TEST_F(TrackingDialogs, SegmentDefaultsAndTheTicked)
{
    auto d = open<Cross>(mainExam());
    QualityLevelsTab &t = *d->levelsTab;
    // Read before any box is edited, so these are the values the dialog opens with.
    const SegmentTable all = d->extras().segments;
    const float expected[6][2] = {{90, 0}, {80, 89.9f}, {70, 79.9f}, {60, 69.9f}, {50, 59.9f}, {50, -2}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(all[size_t(i)].start, expected[i][0]);
        EXPECT_EQ(all[size_t(i)].end, expected[i][1]);
    }
    // Two boxes of ticked rows and one of an unticked row are emptied, to see which of them are
    // filled again.
    t.txtOneStart->clear();
    t.txtTwoEnd->clear();
    t.checkSubFenShuDuanPrint[2]->setChecked(false);
    t.txtThreeStart->clear();
    tick(d->lstSubs, list({"语文"}));
    ASSERT_TRUE(d->checkRptSelection());
    EXPECT_EQ(t.txtOneStart->text(), u("90"));
    // The value filled in is 89, not the 89.9 the dialog opened with.
    EXPECT_EQ(t.txtTwoEnd->text(), u("89"));
    EXPECT_EQ(t.txtThreeStart->text(), QString()); // unticked: left empty
    // For the unticked row the start is handed over as -1 and the box stays empty.
    EXPECT_EQ(d->extras().segments[2].start, -1);
    for (QCheckBox *b : t.checkSubFenShuDuanPrint)
        b->setChecked(false);
    // With no segment ticked the table still has its rows, but none of them counts as used, so a
    // report has to cope with zero segments.
    for (const SegmentRow &r : d->extras().segments)
        EXPECT_FALSE(r.used());
}

TEST_F(TrackingDialogs, PageValuesAndTheSettingsBothDialogsHandOver)
{
    auto c = open<Cross>(mainExam());
    auto s = open<Segment>(mainExam());
    for (Cross *d : {c.get(), static_cast<Cross *>(s.get())}) {
        // The same choices are made in both dialogs, so any difference in the settings compared
        // below would come from the dialogs themselves.
        tick(d->lstSubs, list({"语文", "数学"}));
        d->levelsTab->CheckZFitem->setChecked(true);
        d->levelsTab->checkBaiFenLvToRenshu->setChecked(true);
        pick(d->CmbXueqiEx, u("下学期"));
        pick(d->CmbTesttypeEx, u("期末考"));
        d->lstCls->item(1)->setCheckState(Qt::Unchecked);
    }
    const RptSettings a = c->readSettings(), b = s->readSettings();
    const double sections = rpt().PageHeader().Height + rpt().PageFooter().Height;
    // An A4 width of 21 cm less two margins of 1.5 cm leaves 18 cm; a further 200 twips are taken
    // off.
    EXPECT_NEAR(a.printWidth, 18 * TwipsPerCm - 200, 0.01);
    // The height is 29.7 - 2 × 1.5 - 1 - 1 = 24.7 cm, the last two being the header and footer
    // heights. The canvas's page header and footer sections and 400 twips then come off as well.
    EXPECT_NEAR(a.printHeight, 24.7 * TwipsPerCm - sections - 400, 0.01);
    EXPECT_EQ(a.page.kind, 23);
    // Ticking the total item appends 总分 after the chosen subjects.
    EXPECT_EQ(a.subjects, list({"语文", "数学", "总分"}));
    // The second class was unticked, which leaves class 1.
    EXPECT_EQ(a.classes, QVector<qint16>({1}));
    EXPECT_EQ(a.subTitleStyle.text, u("本次(上学期期末考);上次(下学期期末考)"));
    // Identical choices, identical settings.
    EXPECT_EQ(QStringList({QString::number(a.printWidth), QString::number(a.printHeight), a.subjects.join(u("+")),
                           a.semester, a.examType, a.subTitleStyle.text, QString::number(a.calcAgain)}),
              QStringList({QString::number(b.printWidth), QString::number(b.printHeight), b.subjects.join(u("+")),
                           b.semester, b.examType, b.subTitleStyle.text, QString::number(b.calcAgain)}));
    EXPECT_EQ(a.classes, b.classes);
    const QualityTrackingExtras xa = c->extras(), xb = s->extras();
    EXPECT_EQ(xa.semesterEx, u("下学期"));
    EXPECT_EQ(xa.examTypeEx, u("期末考"));
    EXPECT_EQ(QStringList({xa.semesterEx, xa.examTypeEx, QString::number(xa.asCounts), QString::number(xa.inPoints)}),
              QStringList({xb.semesterEx, xb.examTypeEx, QString::number(xb.asCounts), QString::number(xb.inPoints)}));

    // An empty width box falls back to A4 with 1.5 cm margins; the footer
    // height is read as the header's. "-0.4" and "1厘米" are refused
    // before any output, never read as 0.4 or 1.
    for (const char *typed : {"-0.4", "1厘米"}) {
        c->txtYejiaoheight->setText(u(typed));
        EXPECT_FALSE(takeNumberBoxes(&*c)) << typed;
        // The message has to open with the name of the box, so that the user knows which entry was
        // refused.
        EXPECT_TRUE(ui->last().startsWith(u("“页脚高度”"))) << ui->last().toStdString();
    }
    struct Case {
        const char *width, *footer;
        double printWidth, footerHeight;
    };
    // A footer height of 0 is accepted but read as 0.5, so the last case expects 26.7 - 1.0 - 0.5
    // = 25.2 cm before the sections are taken off.
    const Case cases[] = {{"", "1", 18 * TwipsPerCm - 200, 1}, {"21", "0.4", 18 * TwipsPerCm - 200, 0.4},
                          {"21", "0", 18 * TwipsPerCm - 200, 0.5}};
    for (const Case &k : cases) {
        c->txtWidth->setText(u(k.width));
        c->txtYejiaoheight->setText(u(k.footer));
        const RptSettings r = c->readSettings();
        EXPECT_NEAR(r.printWidth, k.printWidth, 0.01) << k.width;
        EXPECT_NEAR(r.footerHeight, k.footerHeight, 0.0001) << k.footer;
        EXPECT_NEAR(r.printHeight, (26.7 - 1.0 - k.footerHeight) * TwipsPerCm - sections - 400, 0.05) << k.footer;
    }
}

TEST_F(TrackingDialogs, TheTotalIsWorkedOutOnlyWithBothBoxesTickedAndNeverStored)
{
    // This exam's stored total; the exam compared has none.
    gDB.exec(u("UPDATE tHSR SET [总分]=CASE WHEN TestT='期末考' THEN 7.25 END"));
    auto d = open<Cross>(mainExam());
    tick(d->lstSubs, list({"语文"}));
    d->levelsTab->CheckZFitem->setChecked(true);
    struct Case {
        bool calcAgain;
        bool storedShown;
    };
    // As all eight students have the same stored total, their average is 7.25 too and shows up in
    // the preview if the stored values are used. With the recalculation ticked it must disappear.
    for (const Case &c : {Case{false, true}, Case{true, false}}) {
        d->CheckCalAgain->setChecked(c.calcAgain);
        d->CmdPreview_Click();
        ASSERT_GE(previews, 1) << ui->last();
        // This looks for a caption that is exactly 7.25. The second case also needs the list to
        // hold the latest preview alone, because the first one did show that caption.
        EXPECT_EQ(shown.contains(u("7.25")), c.storedShown) << c.calcAgain;
        // The rows must be unchanged after both runs, which shows that the recalculated total
        // isn't written back. 7.25 has an exact binary form, so comparing with = is reliable.
        EXPECT_EQ(gDB.scalar(u("SELECT count(*) FROM tHSR WHERE TestT='期末考' AND [总分]=7.25")).toInt(), 8);
    }
    // Without "启用总分项目" no total block, whatever "重新计算" says.
    d->levelsTab->CheckZFitem->setChecked(false);
    // The recalculation box is still ticked from the last case, so this covers the combination in
    // which it could matter.
    d->CmdPreview_Click();
    // The block's caption is broken over two lines. The texts are joined first so that it is also
    // found as part of a longer one.
    EXPECT_FALSE(shown.join(u("|")).contains(u("总\r\n分")));
}

TEST_F(TrackingDialogs, PreviewsDocumentsInLandscapeAndTheMenuItems)
{
    auto c = open<Cross>(mainExam());
    auto s = open<Segment>(mainExam());
    for (Cross *d : {c.get(), static_cast<Cross *>(s.get())}) {
        tick(d->lstSubs, list({"语文"}));
        // Both compared selectors are set explicitly so that the subtitle expected below doesn't
        // rest on the starting choice.
        pick(d->CmbXueqiEx, u("下学期"));
        pick(d->CmbTesttypeEx, u("期中考"));
    }
    c->CmdPreview_Click();
    ASSERT_EQ(previews, 1) << ui->last();
    EXPECT_TRUE(shown.contains(u("(表二十三.样式①)共 1 页")));
    EXPECT_TRUE(shown.contains(u("本次(上学期期末考);上次(下学期期中考)")));
    EXPECT_TRUE(shown.contains(u("一班")));
    s->CmdPreview_Click();
    // The count includes the cross dialog's preview, so 2 means that this click made one more.
    ASSERT_EQ(previews, 2) << ui->last();
    EXPECT_TRUE(shown.contains(u("(表二十三.样式②)共 1 页")));
    EXPECT_TRUE(shown.join(u("|")).contains(u("注：各等级为分段统计(小计);各分数段为小计")));

    // "横向" reaches the document; the success message follows the save.
    s->opt[1]->click();
    const QString file = folder.file(u("跟踪表.docx"));
    ui->files = {file};
    s->cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    EXPECT_EQ(ui->shownFiles.value(0), file);
    // The saved file is opened as a package, so the landscape setting is checked in what was
    // written and not in the dialog.
    const PackageReader package(file, readFile(file));
    const QString xml = QString::fromUtf8(package.read(u("word/document.xml")));
    EXPECT_TRUE(xml.contains(u("w:orient=\"landscape\"")));
    EXPECT_TRUE(xml.contains(u("上次:(下学期期中考)    本次:(上学期期末考)")));

    // A document that cannot be read is not written and not praised.
    s->lstSubs->addItem(u("无此科"));
    // The added subject has no column in the score table, so reading its figures fails once it is
    // ticked.
    s->lstSubs->item(s->lstSubs->count() - 1)->setCheckState(Qt::Checked);
    const QString broken = folder.file(u("不成.docx"));
    ui->files = {broken};
    s->cmdWord_Click();
    EXPECT_TRUE(ui->last().contains(u("无此科"))) << ui->last();
    // The failure must leave no file behind, not even an empty one.
    EXPECT_FALSE(QFileInfo::exists(broken));

    registerQualityTrackingCommands();
    for (const char *item : {"mnu_JiaoXueZhiLiangGenZong", "mnu_JiaoXueZhiLiangGenZongEX"}) {
        QString caption, tag;
        // runCommand() opens a modal dialog and doesn't return until it closes. The timer is
        // therefore set beforehand and fires in the dialog's event loop, where it notes the
        // caption and tag and closes the window. If no such dialog is active both strings stay
        // empty and the checks below fail.
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<ReportDialogFrame *>(QApplication::activeModalWidget());
            if (!d)
                return;
            caption = d->windowTitle();
            tag = d->Tag;
            d->close();
        });
        runCommand(u(item));
        EXPECT_TRUE(caption.startsWith(u("报表设置(教学质量对比跟踪表--"))) << caption;
        EXPECT_EQ(tag, u("23"));
    }
}

TEST_F(TrackingDialogs, SetOnTheLevelNamesOpensTheSettings)
{
    auto d = open<Segment>(mainExam());
    QString shownGrade;
    // The settings dialog is modal too, so the timer has to be waiting before the button is
    // clicked. The grade noted here shows that the dialog opens on the grade of the report dialog.
    QTimer::singleShot(0, [&] {
        auto *s = qobject_cast<frmSysSet *>(QApplication::activeModalWidget());
        if (!s)
            return;
        shownGrade = s->cmbNj->currentText();
        s->close();
    });
    ASSERT_FALSE(d->levelsTab->CmdSet->isHidden());
    d->levelsTab->CmdSet->click();
    EXPECT_EQ(shownGrade, u("初一年"));
}

TEST_F(TrackingDialogs, ApplyAndTheRangeShownUseTheDialogsOwnExam)
{
    // The main window is on 上学期 期末考; the dialog names 下学期 期中考.
    auto d = open<Cross>(mainExam());
    pick(d->CmbXueqi, u("下学期"));
    pick(d->cmbTesttype, u("期中考"));
    tick(d->lstSubs, list({"语文"}));
    d->OptFanWei[1]->click();
    // A minimum of 300 lies above all scores of the subject, so applying it must clear the flag of
    // each student in the chosen exam.
    d->txtZongFen->setText(u("300"));
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    // Counts the rows of one exam that are included in the statistics. SetUp flagged them all, so
    // 0 means that the command cleared them.
    auto flagged = [](const char *xueqi, const char *testt) {
        return gDB.scalar(u("SELECT count(*) FROM tHSR WHERE XueQi=? AND TestT=? AND blnTongji=1"), {u(xueqi), u(testt)})
            .toInt();
    };
    EXPECT_EQ(flagged("下学期", "期中考"), 0); // no 语文 score reaches 300
    // The other exam keeps its eight flagged rows, so the range was applied to the dialog's own
    // selection and not to the main window's exam.
    EXPECT_EQ(flagged("上学期", "期末考"), 8);
    // The stored range is shown again for that exam, not the main window's.
    pick(d->cmbTesttype, u("期末考"));
    // The semester is still 下学期, so this choice names an exam for which no range was applied, and
    // the first option comes back. Returning to 期中考 has to bring the applied option back.
    EXPECT_TRUE(d->OptFanWei[0]->isChecked());
    pick(d->cmbTesttype, u("期中考"));
    EXPECT_TRUE(d->OptFanWei[1]->isChecked());
}
