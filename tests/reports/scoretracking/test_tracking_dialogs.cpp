// The two tracking dialogs: start values, the exams compared and the
// subtitle, the check, Apply and "定义", the outputs.
#include "ProcessRun.h"
#include "OfficeConversion.h"
#include "TrackingFixture.h"

#include "core/StatsRange.h"
#include "platform/canvas/ReportCanvas.h"
#include "reports/scoredetail/ColumnListsPanel.h"
#include "reports/scoretracking/frmScoresRptMoreTestGenZong.h"
#include "reports/scoretracking/frmScoresRptTwoTestGenZong.h"
#include "reports/scoretracking/ScoreTrackingCommands.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QApplication>

namespace {

// Fixture that catches a preview instead of showing it: SetUp installs a previewer that runs the
// canvas and keeps the page set's caption and the printed texts. A test opens a dialog with two()
// or more(), works its controls, then reads back its boxes, the last message in ui, or the
// captured caption and texts. An empty caption therefore means that no preview was reached.
struct TrackingDialogs : TrackingFixture {
    QString caption;
    QStringList texts;
    void SetUp() override
    {
        TrackingFixture::SetUp();
        // The previewer is set for the dialog class as a whole and captures this fixture, so each
        // test needs its own installed before it previews.
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            const CanvasPages &pages = r.run();
            caption = pages.caption;
            // Each preview replaces the texts of the one before, so a test that previews in a loop
            // judges just the current sheet.
            texts.clear();
            for (const CanvasPage &page : pages.pages)
                for (const PageItem &item : page.items)
                    if (item.kind == PageItemKind::Text)
                        texts << item.text;
        });
    }
    std::unique_ptr<frmScoresRptTwoTestGenZong> two() { return open<frmScoresRptTwoTestGenZong>(mainExam()); }
    std::unique_ptr<frmScoresRptMoreTestGenZong> more() { return open<frmScoresRptMoreTestGenZong>(mainExam()); }
    static QStringList tabs(const ReportDialogFrame &d)
    {
        QStringList out;
        for (int i = 0; i < d.mainTab->count(); ++i)
            out << d.mainTab->tabText(i);
        return out;
    }
};

TEST_F(TrackingDialogs, BothOpenWithTheTrackingFrame)
{
    auto t = two();
    auto m = more();
    const struct {
        TrackingDialog *d;
        const char *title, *frame, *subtitle;
        bool word;
    } cases[] = {
        // The exams compared start on the others with scores (上学期 期中考's
        // rows came in after 期末考's), never on this exam; the three further
        // exams in time order, the place left over empty.
        {t.get(), "报表设置(双次成绩跟踪明细表)", "请指定另一次考试成绩来跟踪比较", "本次(上学期期末考);上次(下学期期末考)", true},
        {m.get(), "报表设置(多次成绩跟踪明细表)", "请指定更多次的考试成绩来跟踪比较",
         "本次(上学期期末考);第①次(上学期期中考);第②次(下学期期末考)", false},
    };
    for (const auto &c : cases) {
        TrackingDialog &d = *c.d;
        // Both dialogs go through the same checks by their common base, so the trace is what tells
        // which of them failed.
        SCOPED_TRACE(c.title);
        EXPECT_EQ(d.windowTitle(), u(c.title));
        EXPECT_EQ(d.otherExamsFrame->title(), u(c.frame));
        EXPECT_EQ(tabs(d), list({"页面", "班名", "表格", "标题注脚", "统计范围", "成绩明细"}));
        EXPECT_EQ(d.cmbZhiZhangType->currentIndex(), 3);
        EXPECT_EQ(d.cmbZhiZhangType->currentText(), u("Tabloid(27.94 x 43.18厘米)"));
        EXPECT_EQ(d.cmbZhiZhangType->itemText(2), u("Letter(21.59 x 27.94厘米)")); // in code order
        EXPECT_TRUE(d.opt[1]->isChecked());
        EXPECT_EQ(d.txtWidth->text(), u("43.18"));
        // The paper's name gives 27.94 x 43.18; the boxes hold the sides swapped, which is the
        // landscape sheet.
        EXPECT_EQ(d.txtHeight->text(), u("27.94"));
        EXPECT_EQ(d.txtCols->text(), u("2"));
        EXPECT_TRUE(d.txtCols->isEnabled());
        EXPECT_EQ(d.txtYemeiHeight->text(), u("1.5"));
        EXPECT_EQ(d.txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
        // The size comes from the kept style because the box's text shows 10 where the style holds
        // 10.5.
        EXPECT_EQ(d.textStyle(d.txtbiaotou).font.Size, 10.5);
        EXPECT_TRUE(d.txtFooter->toPlainText().isEmpty());
        EXPECT_TRUE(d.blnMingciBulianxu->isChecked());
        // isHidden reports an explicit hide, so these checks do not depend on the dialog being on
        // screen.
        EXPECT_FALSE(d.blnMingciBulianxu->isHidden());
        EXPECT_TRUE(d.checkQuekaoSts->isHidden());
        EXPECT_TRUE(d.Label17->styleSheet().contains(u("purple")));
        EXPECT_EQ(d.txtMaintitle->text(), year + u("初一年一班上学期期末考"));
        EXPECT_EQ(d.txtFuTitle->text(), u(c.subtitle));
        EXPECT_EQ(d.columnLists->choice().selCols(), list({"编号", "姓名", "班名", "段名", "总分"}));
        EXPECT_EQ(!d.cmdWord->isHidden(), c.word);
        // "名次不连续" stays visible whatever the range.
        d.OptFanWei[0]->click();
        EXPECT_FALSE(d.blnMingciBulianxu->isHidden());
    }

    // Each menu item opens its dialog.
    registerScoreTrackingCommands();
    const std::pair<const char *, const char *> items[] = {{"mnu_TwoTestGenZong", "报表设置(双次成绩跟踪明细表)"},
                                                           {"mnu_MoreTestgenZong", "报表设置(多次成绩跟踪明细表)"}};
    for (const auto &[item, title] : items) {
        QString caption;
        // runCommand blocks while its modal dialog is open, so the closing has to be queued first:
        // the timer fires in the dialog's own event loop, reads the title and closes it. If no
        // report dialog is the active modal window, caption stays empty and the comparison below
        // fails.
        QTimer::singleShot(0, [&] {
            if (auto *d = qobject_cast<ReportDialogFrame *>(QApplication::activeModalWidget())) {
                caption = d->windowTitle();
                d->close();
            }
        });
        runCommand(u(item));
        EXPECT_EQ(caption, u(title));
    }
}

TEST_F(TrackingDialogs, SelectorsRewriteTitleAndSubtitle)
{
    auto t = two();
    pick(t->CmbXueqiEx, u("上学期"));
    pick(t->CmbTesttypeEx, u("期中考"));
    EXPECT_EQ(t->txtFuTitle->text(), u("本次(上学期期末考);上次(上学期期中考)"));
    // A change to this exam rewrites both title and subtitle; the 上次 part keeps the exam picked
    // before.
    pick(t->CmbXueqi, u("下学期"));
    EXPECT_EQ(t->txtFuTitle->text(), u("本次(下学期期末考);上次(上学期期中考)"));
    EXPECT_EQ(t->txtMaintitle->text(), year + u("初一年一班下学期期末考"));
    // The second class option changes how the class is written, from 一班 to 1班.
    t->Optcls[1]->click();
    EXPECT_EQ(t->txtMaintitle->text(), year + u("初一年1班下学期期末考"));

    auto m = more();
    // The third place starts with nothing chosen, and the subtitle leaves it out until it is
    // filled.
    EXPECT_EQ(m->otherExams[2].second->currentIndex(), -1);
    // The number at the end of a selector's name is one above the place it fills: 4 belongs to ③,
    // 3 to ②. After these picks ③ names the same exam as ①, and the subtitle lists both.
    pick(m->CmbXueqi4, u("上学期"));
    pick(m->cmbTesttype4, u("期中考"));
    pick(m->cmbTesttype3, u("期中考"));
    EXPECT_EQ(m->txtFuTitle->text(),
              u("本次(上学期期末考);第①次(上学期期中考);第②次(下学期期中考);第③次(上学期期中考)"));
    // A new year reloads the classes but leaves the subtitle.
    m->txtFuTitle->setText(u("我的副标题"));
    pick(m->CmbYear, m->CmbYear->currentText());
    EXPECT_EQ(m->txtFuTitle->text(), u("我的副标题"));
}

// Every class ticked: the title names a class only when the sheet is of
// that class alone.
TEST_F(TrackingDialogs, TheTitleNamesAClassOnlyWhenOneIsPrinted)
{
    auto t = two();
    tick(t->lstSubs, {u("语文")});
    // The dialog opens comparing with 下学期期末考, whose 语文 runs from 33 to 40. The 61 looked for below
    // is a score of 上学期期中考, so that exam has to be picked.
    pick(t->CmbXueqiEx, u("上学期"));
    pick(t->CmbTesttypeEx, u("期中考"));
    const struct {
        const char *scope, *title;
        bool second; // class 2's 61 (上学期期中考 语文 of number 3) printed
    } cases[] = {{"1班", "初一年一班上学期期末考", false}, {"全年段", "初一年全年段上学期期末考", true}};
    for (const auto &c : cases) {
        pick(t->cmbcls, u(c.scope));
        EXPECT_EQ(t->txtMaintitle->text(), year + u(c.title)) << c.scope;
        t->CmdPreview_Click();
        // The search is for 61 anywhere in the joined texts, so the 1班 case also needs every
        // longer number on the sheet to be free of it.
        EXPECT_EQ(texts.join(u(" ")).contains(u("61")), c.second) << c.scope;
    }
}

TEST_F(TrackingDialogs, TheCheckNormalisesTheLayoutBoxes)
{
    auto d = two();
    tick(d->lstSubs, {u("语文")});
    // The column count is cut to a whole number and held between 1 and 2: 3 and 2.7 give 2, while
    // 0 and a blank give 1. Column spacing keeps one or two decimals, and a zero gap or row
    // spacing becomes 0.5 or 1.
    const struct {
        QLineEdit *box;
        const char *typed, *after;
    } cases[] = {
        {d->txtCols, "3", "2"},          {d->txtCols, "2.7", "2"},          {d->txtCols, "0", "1"},
        {d->txtCols, "", "1"},           {d->colSpacingBox(), "1.234", "1.23"}, {d->colSpacingBox(), "2", "2.0"},
        {d->columnGapBox(), "0", "0.5"}, {d->rowSpacingBox(), "0", "1"},
    };
    for (const auto &c : cases) {
        c.box->setText(u(c.typed));
        // The check itself rewrites the box and still returns true: these values are corrected,
        // not refused.
        EXPECT_TRUE(d->checkRptSelection());
        EXPECT_EQ(c.box->text(), u(c.after)) << c.typed;
    }
    // The refusals, in order, and an empty "已选栏目" refused too.
    tick(d->lstSubs, {});
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的科目(须打勾).谢谢!"));
    // Now neither a class nor a subject is ticked, and the class message comes up, which shows
    // that classes are checked before subjects.
    tick(d->lstCls, {});
    EXPECT_FALSE(d->checkRptSelection());
    EXPECT_EQ(ui->last(), u("请您指定要报表的班级(须打勾).谢谢!"));
    // Class and subject are ticked again so that the empty column list is the one cause left for a
    // refusal.
    tick(d->lstCls, {u("1班")});
    tick(d->lstSubs, {u("语文")});
    d->columnLists->lstSelCols->clear();
    d->CmdPreview_Click();
    EXPECT_EQ(ui->last(), u("请您选择要报表的栏目.谢谢!"));
    EXPECT_TRUE(caption.isEmpty());
}

// Apply and the range shown belong to the dialog's own exam, not to the
// main window's; the exams compared are never flagged.
TEST_F(TrackingDialogs, ApplyUsesTheDialogsOwnExam)
{
    auto d = two();
    pick(d->cmbTesttype, u("期中考"));
    pick(d->CmbTesttypeEx, u("期末考"));
    d->OptFanWei[1]->click();
    d->txtZongFen->setText(u("95"));
    // The limit of 95 is held against the sum of the ticked subjects; 语文 alone, 45.5 for class 1
    // number 1, would not reach it.
    tick(d->lstSubs, {u("语文"), u("数学")});
    d->CmdApply_Click();
    EXPECT_EQ(ui->last(), u("成功设置！接下来您可以进行报表."));
    const Exam dialogExam = Exam::of(year, u("上学期"), u("期中考"), u("初一年"));
    // The range is stored per exam: the dialog's exam now has 1 while the main window's keeps 0.
    EXPECT_EQ(getTongjifanWei(dialogExam).range, 1);
    EXPECT_EQ(getTongjifanWei(Exam::of(year, u("上学期"), u("期末考"), u("初一年"))).range, 0);
    // 期中考 class 1: 95.4 and 95 pass, 40 + 50 does not; this exam's flags stay.
    EXPECT_EQ(storedIn("期中考", "上学期", 1, 1, "blnTongji").toInt(), 1);
    EXPECT_EQ(storedIn("期中考", "上学期", 1, 3, "blnTongji").toInt(), 0);
    // One uncounted and one counted row of the main window's exam, both as the fixture left them,
    // so flags were neither set nor cleared there.
    EXPECT_EQ(storedIn("期末考", "上学期", 2, 2, "blnTongji").toInt(), 0);
    EXPECT_EQ(storedIn("期末考", "上学期", 1, 4, "blnTongji").toInt(), 1);

    // Back on the main window's exam, its own range shows.
    pick(d->cmbTesttype, u("期末考"));
    EXPECT_TRUE(d->OptFanWei[0]->isChecked());
}

TEST_F(TrackingDialogs, DefineRefusesWithoutSubjectThenWithoutGrade)
{
    auto d = more();
    d->OptFanWei[3]->click();
    // The first click has a grade but no subject, the second a subject but no grade, so each
    // message has a single cause.
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请您选择科目!"));
    tick(d->lstSubs, {u("语文")});
    // A combo box takes free text only when editable; this is how the grade is made blank without
    // removing its items.
    d->cmbNj->setEditable(true);
    d->cmbNj->setEditText(QString());
    d->cmdClsQianJiming_Click();
    EXPECT_EQ(ui->last(), u("请选择一个年级来进行定义!"));
}

TEST_F(TrackingDialogs, PreviewsAndTheDocumentOnTheOpeningPaper)
{
    auto m = more();
    tick(m->lstSubs, {u("语文")});
    pick(m->cmbTesttype2, u("期中考"));
    m->CmdPreview_Click();
    EXPECT_EQ(caption, u("多次学生成绩跟踪表"));
    // The third place was never filled, yet its ③ heading is expected on the sheet.
    EXPECT_TRUE(texts.contains(u("③")) && texts.contains(u("(表二十.样式①)")));
    EXPECT_TRUE(texts.contains(u("45.5")));

    auto t = two();
    tick(t->lstSubs, {u("语文")});
    pick(t->CmbXueqiEx, u("上学期"));
    pick(t->CmbTesttypeEx, u("期中考"));
    t->CmdPreview_Click();
    EXPECT_EQ(caption, u("双次学生成绩跟踪表"));
    // The change is this exam minus the last: class 1 number 1 went from 45.5 to 50 in 语文, hence
    // ↑4.5.
    EXPECT_TRUE(texts.contains(u("升降")) && texts.contains(u("↑4.5")));

    // The file name is the answer to the save question, so it is queued before the click. It has
    // no extension; the document written gets .docx.
    ui->files.push_back(folder.file(u("双次")));
    t->cmdWord_Click();
    EXPECT_EQ(ui->last(), u("Word报表生成成功！谢谢！"));
    const QString file = folder.file(u("双次.docx"));
    EXPECT_EQ(ui->shownFiles, QStringList{file});

    // The skip comes after the preview and document checks, so those run even where LibreOffice is
    // absent.
    if (officeProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString log;
    const QStringList pdf = convertWithOffice({file}, u("pdf"), folder.path(), &log);
    ASSERT_EQ(pdf.size(), 1) << log;
    QProcess p;
    p.start(u("pdfinfo"), {pdf[0]});
    waitToEnd(p);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    // pdfinfo gives points, 72 to the inch: 43.18 / 2.54 = 17 inches is 1224, and 27.94 / 2.54 =
    // 11 inches is 792.
    EXPECT_TRUE(info.contains(u("1224")) && info.contains(u("792"))) << info; // 43.18 x 27.94 cm
}

} // namespace
