// The five exam-room printout dialogs: start values, titles, checks, the
// page set-up and an output through the frame.
#include "FollowMends.h"
#include "RoomListFixture.h"

#include "examrooms/ExamRoomListCommands.h"
#include "examrooms/frmKaoShiByClsRpt.h"
#include "examrooms/frmKaoShiByKSRpt.h"
#include "examrooms/frmKaoShiByKSRptEX.h"
#include "examrooms/frmKaoShiMenQian.h"
#include "examrooms/frmKaoShiPaiLieRpt.h"
#include "examrooms/frmKaoShiZhengRpt.h"
#include "examrooms/frmKaoShiZhuoMianTieTiao.h"
#include "examrooms/frmKaoShiZhuoMianTieTiaoEX.h"
#include "examrooms/frmTestScoreBlank.h"
#include "platform/ui/DialogKit.h"
#include "shell/CommandRegistry.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

struct PrintoutDialogs : RoomListFixture {
    QStringList shown; // the messages before the preview, then the preview
    void SetUp() override
    {
        RoomListFixture::SetUp();
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) {
            shown = ui.texts();
            shown << u("preview ") + r.Caption;
        });
        addClass(1, 2);
        addClass(3, 2);
        addRoom(5, u("1,1"));
        addRow(1, 5, 1, 3, 1, 1, 1, {}, u("甲"));
        addRow(2, 5, 2, 1, 2, 1, 1, {}, u("乙"));
        addRow(3, 5, 3, 1, 1, 1, 1, {}, u("丙"));
    }
    template <typename Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto d = std::make_unique<Dialog>(Exam{year, xueqi, u("另一考试"), grade});
        d->Form_Load();
        pick(d->CmbYear, year);
        pick(d->CmbXueqi, xueqi);
        pick(d->cmbNj, grade);
        pick(d->cmbTesttype, testt);
        return d;
    }
};

TEST_F(PrintoutDialogs, StartValues)
{
    auto chart = open<frmKaoShiPaiLieRpt>();
    auto labels = open<frmKaoShiZhuoMianTieTiao>();
    auto labels2 = open<frmKaoShiZhuoMianTieTiaoEX>();
    auto door = open<frmKaoShiMenQian>();
    auto cards = open<frmKaoShiZhengRpt>();
    struct Expect {
        KaoShiPrintDialog *d;
        const char *caption, *kind, *width, *top, *tab, *saveAs;
        bool arabic, thick;
        double titleSize;
    } cases[] = {
        {chart.get(), "考室座位安排表", "16", "21", "1.5", "班级名称", "另存报表", true, false, 12},
        {labels.get(), "考室桌面贴条(方式①)", "15", "21", "1.5", "班级名称", "另存文件", false, true, 12},
        {labels2.get(), "考室桌面贴条(方式②)", "15", "21", "1.5", "班级名称", "另存文件", false, true, 12},
        {door.get(), "打印考室门签", "15", "25.7", "3", "考室名称", "另存文件", false, true, 24},
        {cards.get(), "考生考试证报表", "17", "25.7", "1", "班级名称", "另存文件", false, true, 18},
    };
    for (const Expect &e : cases) {
        KaoShiPrintDialog &d = *e.d;
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(d.windowTitle(), u(e.caption));
        EXPECT_EQ(d.Tag, u(e.kind));
        EXPECT_EQ(d.txtWidth->text(), u(e.width));
        EXPECT_EQ(d.txtTop->text(), u(e.top));
        EXPECT_EQ(d.txtBottom->text(), u(e.top));
        EXPECT_EQ(d.mainTab->tabText(1), u(e.tab));
        EXPECT_EQ(d.CmdSaveAS->text(), u(e.saveAs));
        EXPECT_EQ(d.Optcls[1]->isChecked(), e.arabic);
        EXPECT_EQ(d.checkWaiLne->isChecked(), e.thick);
        EXPECT_EQ(d.LneWai[0]->BorderWidth, e.thick ? 3 : 1);
        EXPECT_EQ(d.txtBang->text(), u("3"));
        EXPECT_EQ(d.textStyle(d.txtMaintitle).font.Size, e.titleSize);
        EXPECT_FALSE(d.txtCols->isEnabled());
        if (&d != door.get()) {
            EXPECT_EQ(d.CheckZKH->toolTip(), u("打印准考号还是用座位号,打勾将使用准考号"));
        }
        EXPECT_EQ(d.txtbiaotou->text(), u("字体(宋体),字号(10号),字型(正常)"));
    }
    EXPECT_EQ(chart->CmdSaveAS->toolTip(), u("转化为网页报表"));
    FontChoice italic;
    italic.italic = true;
    ui.fonts = {italic};
    chart->cmdBiaoTou_Click();
    EXPECT_EQ(chart->txtbiaotou->text(), u("字体(宋体),字号(9号),字型( 斜体)"));
    EXPECT_EQ(chart->checkS->text(), u("座位排列按S走向"));
    EXPECT_EQ(labels->checkS, nullptr);
    EXPECT_EQ(door->CheckZKH, nullptr);
    EXPECT_EQ(door->textStyle(door->txtbiaotou).font, (CanvasFont{u("楷体_GB2312"), 72, true}));
    EXPECT_EQ(door->opt[1]->isChecked(), true);
    EXPECT_EQ(cards->chosenItem(), u("3班"));
    EXPECT_EQ(cards->lstClsSingle->item(cards->lstClsSingle->count() - 1)->text(), u("所有班级"));

    registerExamRoomListCommands();
    for (const char *name : {"mnu_KaoShiAnPaiByZuomian", "mnu_ZhuomianTietiao", "mnu_ZhuomianTietiaoex",
                             "mnu_PrintMenQian", "mnu_PrintKaoShiZheng"})
        EXPECT_TRUE(hasCommand(u(name))) << name;
}

TEST_F(PrintoutDialogs, Titles)
{
    const QString ysgt = year + xueqi + grade + testt, ystg = year + xueqi + testt + grade;
    auto chart = open<frmKaoShiPaiLieRpt>();
    EXPECT_EQ(chart->txtMaintitle->text(), ysgt + u("   第(05)考室座位安排表"));
    chart->Optcls[0]->click();
    EXPECT_EQ(chart->txtMaintitle->text(), ysgt + u("   第(五)考室座位安排表"));
    auto labels = open<frmKaoShiZhuoMianTieTiao>();
    EXPECT_EQ(labels->txtMaintitle->text(), ystg + u("第五考场编排表"));
    auto door = open<frmKaoShiMenQian>();
    EXPECT_EQ(door->txtMaintitle->text(), ysgt);
    auto cards = open<frmKaoShiZhengRpt>();
    EXPECT_EQ(cards->txtMaintitle->text(), ystg + u("三班学生准考证"));
    choose(cards->lstClsSingle, u("所有班级"));
    EXPECT_EQ(cards->txtMaintitle->text(), ystg + u("所有班级学生准考证"));

    // Nothing to print: the check speaks first.
    pick(labels->cmbTesttype, u("另一考试"));
    EXPECT_EQ(labels->txtMaintitle->text(), year + xueqi + u("另一考试") + grade + u("编排表"));
    labels->CmdPreview_Click();
    EXPECT_EQ(ui.last(), year + xueqi + u("另一考试") + grade + u("考室还未编排!\n请到菜单 考试管理->考场编排进行编排!"));
    cards->lstClsSingle->clearSelection();
    cards->CmdPreview_Click();
    EXPECT_EQ(ui.last(), u("请您至少指定一个班级来报表.谢谢!"));
}

TEST_F(PrintoutDialogs, AListThatCannotBeFilledSaysWhyAndStaysEmpty)
{
    auto labels = open<frmKaoShiZhuoMianTieTiao>();
    ASSERT_EQ(labels->lstKaoShi->count(), 1);
    gDB.exec(u("ALTER TABLE tKaoShiBianPai RENAME TO elsewhere"));
    ui.messages.clear();
    pick(labels->cmbTesttype, testt);
    EXPECT_EQ(labels->lstKaoShi->count(), 0);
    EXPECT_TRUE(ui.last().contains(u("tKaoShiBianPai"))) << ui.last().toStdString();
    EXPECT_EQ(labels->txtMaintitle->text(), year + xueqi + testt + grade + u("编排表"));
    gDB.exec(u("ALTER TABLE elsewhere RENAME TO tKaoShiBianPai"));
    pick(labels->cmbTesttype, testt);
    EXPECT_EQ(labels->lstKaoShi->count(), 1);
}

TEST_F(PrintoutDialogs, PageSetUp)
{
    auto labels = open<frmKaoShiZhuoMianTieTiao>();
    struct Case {
        const char *width, *left, *header, *footer;
        float paperWidth, leftMargin, headerHeight, footerHeight;
    } cases[] = {
        {"", "1.5", "1.0", "1.5", 21, 1.5f, 1.0f, 1.5f}, // no width: A4 with 1.5 cm margins
        {"21", "2", "0", "0", 21, 2, 1.0f, 0.5f},        // no heights: 1 and 0.5 cm
    };
    for (const Case &c : cases) {
        labels->txtWidth->setText(u(c.width));
        labels->txtLeft->setText(u(c.left));
        labels->txtYemeiHeight->setText(u(c.header));
        labels->txtYejiaoheight->setText(u(c.footer));
        const RptSettings s = labels->readSettings();
        EXPECT_FLOAT_EQ(s.page.paperWidth, c.paperWidth) << c.width;
        EXPECT_FLOAT_EQ(s.page.leftMargin, c.leftMargin) << c.left;
        EXPECT_FLOAT_EQ(s.headerHeight, c.headerHeight);
        EXPECT_FLOAT_EQ(s.footerHeight, c.footerHeight);
    }
    // A margin typed -2 is refused before any output, never read as 2.
    labels->txtLeft->setText(u("-2"));
    EXPECT_FALSE(takeNumberBoxes(&*labels));
    labels->txtLeft->setText(u("1.5"));
    for (QRadioButton *o : labels->opt) {
        o->setAutoExclusive(false);
        o->setChecked(false);
    }
    EXPECT_EQ(labels->readSettings().page.orientation, 2);
}

TEST_F(PrintoutDialogs, SeatingChartNamesTheStudentsWithoutADesk)
{
    auto chart = open<frmKaoShiPaiLieRpt>();
    ui.messages.clear();
    chart->CmdPreview_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], u("第5考场有1名学生没有画入座位表（超出该考场的桌椅排列）：\n1班1号 丙"));
    EXPECT_EQ(shown[1], u("preview 考室座位排列表"));
    EXPECT_EQ(chart->txtFuTitle->text(), u("  第05考场   楼5"));
}

// A page too small for a printout's fixed parts is refused before anything
// is written, with what to change; the same printout on its own page set-up
// is saved. A4 with 12.5 cm top and bottom margins leaves about 2 cm.
TEST_F(PrintoutDialogs, APageTooSmallForTheFixedPartsIsRefusedNotSaved)
{
    addRoom(6, u("6,6,6,6,6,6"));
    addRow(4, 6, 1, 1, 3, 1, 1, {}, u("丁"));
    auto chart = open<frmKaoShiPaiLieRpt>();
    auto door = open<frmKaoShiMenQian>();
    auto cards = open<frmKaoShiZhengRpt>();
    auto styleTwo = open<frmKaoShiByKSRptEX>();
    struct Case {
        ReportDialogFrame *d;
        QListWidget *choice;
        const char *item, *part;
    } cases[] = {
        {chart.get(), chart->lstKaoShi, "6", "讲台一栏和一排座位"}, // rows past the page continue
        {door.get(), door->lstKaoShi, "6", "门签的考场名"},
        {cards.get(), cards->lstClsSingle, "1班", "一张准考证"},
        {styleTwo.get(), styleTwo->lstKaoShi, "6", "考场平面图（讲台和6排座位）"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.part);
        choose(c.choice, u(c.item));
        ui.messages.clear();
        const QString saved = folder.file(QStringLiteral("saved%1.pdf").arg(++n));
        ui.files = {saved};
        ui.filters = {3};
        c.d->CmdSaveAS_Click();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.last(), u("成功保存在\n") + saved);
        ASSERT_TRUE(QFileInfo::exists(saved));

        c.d->txtWidth->setText(u("21"));
        c.d->txtHeight->setText(u("29.7"));
        c.d->txtTop->setText(u("12.5"));
        c.d->txtBottom->setText(u("12.5"));
        ui.messages.clear();
        const QString refused = folder.file(QStringLiteral("refused%1.pdf").arg(n));
        ui.files = {refused};
        ui.filters = {3};
        c.d->CmdSaveAS_Click();
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString told = ui.last();
        EXPECT_TRUE(told.startsWith(u("报表没有生成：纸张的可打印高度太低：纸张高29.7厘米、上下边距12.5厘米和12.5厘米")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(u(c.part))) << told.toStdString();
        EXPECT_TRUE(told.contains(u("减小上下边距"))) << told.toStdString();
        EXPECT_FALSE(QFileInfo::exists(refused));
    }
}

namespace {

struct EveryRoomOutput {
    std::unique_ptr<KaoShiRptDialog> dialog;
    const char *caption; // of its preview
};

} // namespace

// Each of the nine room outputs previews under its own name, and on an exam
// without an arrangement says so, with the way to make one, instead of
// showing or saving pages of headers.
TEST_F(PrintoutDialogs, EveryRoomOutputNamesItselfAndNeedsAnArrangement)
{
    std::vector<EveryRoomOutput> outputs;
    outputs.push_back({open<frmKaoShiByClsRpt>(), "考室编排表(按班级分页)"});
    outputs.push_back({open<frmKaoShiByKSRpt>(), "考室编排表(按考室分页)"});
    outputs.push_back({open<frmKaoShiByKSRptEX>(), "考室编排表(按考室分页)"});
    outputs.push_back({open<frmTestScoreBlank>(), "考试成绩空表(按考室分页)"});
    outputs.push_back({open<frmKaoShiPaiLieRpt>(), "考室座位排列表"});
    outputs.push_back({open<frmKaoShiZhuoMianTieTiao>(), "考室桌面贴条"});
    outputs.push_back({open<frmKaoShiZhuoMianTieTiaoEX>(), "考室桌面贴条"});
    outputs.push_back({open<frmKaoShiMenQian>(), "考室门签"});
    outputs.push_back({open<frmKaoShiZhengRpt>(), "学生考试证"});
    const QString refusal = year + xueqi + u("另一考试") + grade + u("考室还未编排!\n请到菜单 考试管理->考场编排进行编排!");
    for (EveryRoomOutput &o : outputs) {
        KaoShiRptDialog &d = *o.dialog;
        SCOPED_TRACE(d.windowTitle().toStdString());
        ui.messages.clear();
        shown.clear();
        d.CmdPreview_Click();
        EXPECT_EQ(shown.value(shown.size() - 1), u("preview ") + u(o.caption));

        pick(d.cmbTesttype, u("另一考试"));
        ui.messages.clear();
        shown.clear();
        d.CmdPreview_Click();
        EXPECT_TRUE(shown.isEmpty());
        const QString file = folder.file(u("空.pdf"));
        ui.files = {file};
        ui.filters = {3};
        d.CmdSaveAS_Click();
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_EQ(ui.texts(), QStringList({refusal, refusal}));
    }
}

// Desk labels ① with admission numbers: the number stands after its caption
// "准考号:" on every paper and margin, and only a number that fits nowhere
// is refused, with the dialog's own remedies rather than the paper.
TEST_F(PrintoutDialogs, DeskLabelAdmissionNumbersStandAfterTheirCaption)
{
    gDB.exec(u("UPDATE tKaoShiBianPai SET zkh=? WHERE ID=1"), {u("202601010101")});
    gDB.exec(u("UPDATE tKaoShiBianPai SET zkh=? WHERE ID=2"), {u("2026010102")});
    auto labels = open<frmKaoShiZhuoMianTieTiao>();
    labels->CheckZKH->setChecked(true);
    struct Case {
        const char *width, *height, *side;
    } cases[] = {{"21", "29.7", "1.5"}, {"29.7", "21", "1.5"}, {"29.7", "42", "1.5"}, {"21", "29.7", "0.5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.width) + "x" + c.height + " / " + c.side);
        labels->txtWidth->setText(u(c.width));
        labels->txtHeight->setText(u(c.height));
        labels->txtLeft->setText(u(c.side));
        labels->txtRight->setText(u(c.side));
        ui.messages.clear();
        shown.clear();
        labels->CmdPreview_Click();
        EXPECT_EQ(shown, QStringList({u("preview 考室桌面贴条")}));
    }

    // A number no size fits beside its caption.
    gDB.exec(u("UPDATE tKaoShiBianPai SET zkh=? WHERE ID=2"), {QString(40, QLatin1Char('9'))});
    ui.messages.clear();
    shown.clear();
    labels->CmdPreview_Click();
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(ui.messages.size(), 1u);
    const QString told = ui.last();
    EXPECT_TRUE(told.contains(u("“准考号:”"))) << told.toStdString();
    EXPECT_TRUE(told.contains(u("不勾选“使用准考号”"))) << told.toStdString();
    EXPECT_FALSE(told.contains(u("纸张"))) << told.toStdString();
}

namespace {

// An admission number of n characters: digits, or at 19 a letter and 18
// digits as a national student number is written.
QString admissionNumber(int n, int seed)
{
    const QString digits = QStringLiteral("%1").arg(440106200801010000LL + seed, 18, 10, QLatin1Char('0'));
    return n == 19 ? QStringLiteral("G") + digits : digits.right(n);
}

} // namespace

// Numbers of 13 to 19 characters (admission numbers, and student numbers of
// a letter and 18 digits) print on every paper a printout's or a list's
// dialog offers, at its defaults, wherever numbers of five do: the lines
// and columns are measured on the numbers they print. Where a paper is too
// narrow for them (a seating chart's desk on 11 cm), the refusal names the
// dialog's changes that print them, each tried.
TEST_F(PrintoutDialogs, LongAdmissionNumbersPrintWhereShortOnesDo)
{
    addRoom(7); // the arrangement's default desks, 7,7,8,8
    const QStringList names = {u("谢天琪"), u("欧阳诸葛长长长长名字"), u("WMWMWMWMWM"), u("阿卜杜热西提·买买提")};
    for (int n = 13; n <= 19; ++n)
        addRow(100 + n, 7, n - 12, 2, n, 1, 1, QStringLiteral("%1").arg(n), names[n % names.size()]);
    auto chart = open<frmKaoShiPaiLieRpt>();
    auto labels = open<frmKaoShiZhuoMianTieTiao>();
    auto labels2 = open<frmKaoShiZhuoMianTieTiaoEX>();
    auto cards = open<frmKaoShiZhengRpt>();
    auto byClass = open<frmKaoShiByClsRpt>();
    auto byRoom = open<frmKaoShiByKSRpt>();
    auto byRoomPlan = open<frmKaoShiByKSRptEX>();
    struct Printout {
        KaoShiRptDialog *d;
        QListWidget *choice;
        const char *item;
    } printouts[] = {{chart.get(), chart->lstKaoShi, "7"},
                     {labels.get(), labels->lstKaoShi, "7"},
                     {labels2.get(), labels2->lstKaoShi, "7"},
                     {cards.get(), cards->lstClsSingle, "所有班级"},
                     {byClass.get(), byClass->lstClsSingle, "所有班级"},
                     {byRoom.get(), byRoom->lstKaoShi, "7"},
                     {byRoomPlan.get(), byRoomPlan->lstKaoShi, "7"}};
    // Every paper of a dialog, at its defaults: whether a preview came, and
    // what was said.
    // The dialog's margins, header and footer heights and lists a page: a
    // mend followed on one paper is undone before the next.
    QStringList defaults;
    const auto boxes = [](const Printout &p) {
        return std::vector<QLineEdit *>{p.d->txtLeft,         p.d->txtRight,        p.d->txtTop, p.d->txtBottom,
                                        p.d->txtYemeiHeight, p.d->txtYejiaoheight, p.d->txtCols};
    };
    const auto onPaper = [&](const Printout &p, int paper) {
        p.d->cmbZhiZhangType->setCurrentIndex(paper);
        p.d->cmbZhiZhangType_Click();
        for (size_t b = 0; b < boxes(p).size(); ++b)
            boxes(p)[b]->setText(defaults[qsizetype(b)]);
        ui.messages.clear();
        shown.clear();
        p.d->CmdPreview_Click();
        return std::make_pair(p.d->cmbZhiZhangType->currentText() + u(" ") + ui.texts().join(u("|")),
                              !shown.isEmpty());
    };
    const auto everyPaper = [&](const Printout &p) {
        std::vector<std::pair<QString, bool>> out;
        for (int i = 0; i < p.d->cmbZhiZhangType->count(); ++i)
            out.push_back(onPaper(p, i));
        return out;
    };
    for (const Printout &p : printouts) {
        SCOPED_TRACE(p.d->windowTitle().toStdString());
        choose(p.choice, u(p.item));
        defaults.clear();
        for (QLineEdit *box : boxes(p))
            defaults << box->text();
        if (p.d->CheckZKH)
            p.d->CheckZKH->setChecked(true);
        // The lists: the numbers beside the names, as a school prints them.
        if (p.d->lstFlds)
            p.d->lstFlds->setTicked({u("班级"), u("编号"), u("学籍号"), u("准考号"), u("姓名"), u("考场"), u("座位")});
        gDB.exec(u("UPDATE tKaoShiBianPai SET zkh=printf('%05d', ID), stcode=printf('%05d', ID)"));
        const auto short5 = everyPaper(p);
        // Every number 13 characters long, then 13 to 19 in one room.
        for (const bool mixed : {false, true}) {
            SCOPED_TRACE(mixed ? "13 to 19" : "13");
            for (int id = 113; id <= 119; ++id)
                gDB.exec(u("UPDATE tKaoShiBianPai SET zkh=?, stcode=? WHERE ID=?"),
                         {admissionNumber(mixed ? id - 100 : 13, id), admissionNumber(19, id), id});
            const auto long19 = everyPaper(p);
            int printed = 0;
            for (size_t k = 0; k < short5.size(); ++k) {
                if (short5[k].second)
                    ++printed;
                if (!short5[k].second || long19[k].second)
                    continue;
                // A page narrower than the long numbers need: its refusal
                // names changes of the dialog, and each prints them.
                bool together = false;
                const QStringList mends = mendsOf(long19[k].first, together);
                EXPECT_FALSE(mends.isEmpty()) << long19[k].first.toStdString();
                for (qsizetype m = 0; m < (together ? 1 : mends.size()); ++m) {
                    onPaper(p, int(k));
                    followMends(*p.d, together ? mends : mends.mid(m, 1));
                    ui.messages.clear();
                    shown.clear();
                    p.d->CmdPreview_Click();
                    EXPECT_FALSE(shown.isEmpty()) << long19[k].first.toStdString() << " / " << mends[m].toStdString()
                                                  << ": " << ui.texts().join(u("|")).toStdString();
                }
            }
            EXPECT_GT(printed, 20);
        }
    }
}

// A number no size holds is refused naming the student and the number, with
// what would print it; following that prints. On a seating chart, whose
// desks share the page, the dialog's own settings are named first where
// they hold it.
TEST_F(PrintoutDialogs, ANumberNothingHoldsIsNamedWithWhatWould)
{
    addRoom(8, u("6,6,6,6,6,6,6,6"));
    addRow(20, 8, 1, 3, 7, 1, 1, admissionNumber(19, 20), u("谢天琪"));
    addRow(21, 8, 2, 3, 8, 1, 1, admissionNumber(13, 21), u("欧阳诸葛长长长长名字"));
    auto chart = open<frmKaoShiPaiLieRpt>();
    auto cards = open<frmKaoShiZhengRpt>();
    choose(chart->lstKaoShi, u("8"));
    choose(cards->lstClsSingle, u("3班"));
    const QString endless = QString(60, QLatin1Char('7'));
    struct Case {
        const char *what;
        KaoShiPrintDialog *d;
        QString zkh;       // of 谢天琪
        QString told;                 // the refusal's end
        std::function<void()> follow; // what it says, done; none: the mends it names
    } cases[] = {
        {"eight desks across A4 portrait", chart.get(), admissionNumber(19, 20), {}, {}},
        {"a number no desk holds", chart.get(), endless,
         u("座位表的桌子上放不下3班7号谢天琪的准考号“777777777777777777777777…”，最小的字号也放不下。"
           "请不勾选“使用准考号”改印座位号，或把这个准考号改短。"),
         [&] { chart->CheckZKH->setChecked(false); }},
        {"a number no card holds", cards.get(), endless,
         u("考试证的“准考号:”之后放不下3班7号谢天琪的准考号“777777777777777777777777…”，最小的字号也放不下。"
           "请不勾选“使用准考号”改印座位号，或把这个准考号改短。"),
         [&] { cards->CheckZKH->setChecked(false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gDB.exec(u("UPDATE tKaoShiBianPai SET zkh=? WHERE ID=20"), {c.zkh});
        c.d->CheckZKH->setChecked(true);
        ui.messages.clear();
        shown.clear();
        c.d->CmdPreview_Click();
        EXPECT_TRUE(shown.isEmpty());
        ASSERT_EQ(ui.messages.size(), 1u);
        const QString told = ui.last();
        if (c.follow) {
            EXPECT_TRUE(told.endsWith(c.told)) << told.toStdString();
            c.follow();
        } else {
            // The page's own settings hold it: the first named is done.
            EXPECT_TRUE(told.contains(u("纸张的可打印宽度太窄"))) << told.toStdString();
            bool together = false;
            const QStringList mends = mendsOf(told, together);
            ASSERT_FALSE(mends.isEmpty()) << told.toStdString();
            followMends(*c.d, together ? mends : mends.mid(0, 1));
        }
        ui.messages.clear();
        c.d->CmdPreview_Click();
        EXPECT_TRUE(shown.value(shown.size() - 1).startsWith(u("preview "))) << ui.texts().join(u("|")).toStdString();
    }
}

// A seating chart of a full room on A4 either way up prints at any margins
// down to none, as it does at its own.
TEST_F(PrintoutDialogs, SeatingChartPrintsAtEveryMargin)
{
    addRoom(7);
    fillRoom(7, 30, 200);
    auto chart = open<frmKaoShiPaiLieRpt>();
    choose(chart->lstKaoShi, u("7"));
    for (const bool useZkh : {false, true})
        for (const int way : {0, 1})
            for (const char *margin : {"0", "0.3", "0.5", "1", "1.5", "1.8", "2.5"}) {
                SCOPED_TRACE(std::string(margin) + (way ? " landscape" : " portrait") + (useZkh ? " zkh" : ""));
                chart->CheckZKH->setChecked(useZkh);
                chart->opt[way]->click();
                for (QLineEdit *box : {chart->txtLeft, chart->txtRight, chart->txtTop, chart->txtBottom})
                    box->setText(u(margin));
                ui.messages.clear();
                shown.clear();
                chart->CmdPreview_Click();
                EXPECT_EQ(shown.value(shown.size() - 1), u("preview 考室座位排列表")) << ui.texts().join(u("|")).toStdString();
            }
}
