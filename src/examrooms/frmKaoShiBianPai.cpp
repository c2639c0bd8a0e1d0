/*
 * Builds the exam-room arrangement dialog and turns its settings into one call of an arrangement
 * routine. The constructor makes the widgets frame by frame, lays them out, connects the handlers
 * and then fills the boxes and picks the exam in hand. Picks of year, term, exam type and grade
 * pass through setBianPaiTitle, cmbNj_Click and refreshTestt, which keep title, class list and
 * score-exam boxes in step. The arrange button checks input and rights, then runs arrangement and
 * optional number write-back in one transaction. The group text, the two subject-total texts and
 * the list ticks are shared state that handlers both read and reset.
 */
#include "frmKaoShiBianPai.h"
#include "KaoShiBianPai.h"
#include "KaoShiPaiLie.h"

#include "core/ExamKey.h"
#include "core/References.h"
#include "core/ListFillers.h"
#include "core/ScoreText.h"
#include "core/Selections.h"
#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "sheet/MainExam.h"
#include "shell/WriteRights.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Serves as the tooltip of both the clear and the help button.
const QString kClearTip = QStringLiteral("如果在编排表中出现学生记录重复,可以先清空后再编排");
const QString kZkhTip =
    QStringLiteral("准考证号:前两位--区旗县代码;3-4位--学校代码;5-6位--学科代码;后三位--学生座位号");
// Shows the group notation: commas part the classes of one group, bars part the groups, so
// 1,2,5|3,6|4 is three groups. CmdClsFZ_Click builds its text in the same form.
const QString kGroupTip = QStringLiteral("例如:1,2,5|3,6|4");

// Hands back the same pointer with its own type, so a widget can be created, named and stored in a
// typed member in one expression. Ownership stays with the parent given at creation.
template <typename W>
W *named(W *w, const char *name, const QString &tip = QString())
{
    w->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        w->setToolTip(tip);
    return w;
}

// The tip is read as UTF-8. An empty one leaves the box without a tooltip, because named skips it;
// the score boxes of methods 1, 2 and 4 use that.
QComboBox *combo(QWidget *parent, const char *name, const char *tip)
{
    auto *box = named(new QComboBox(parent), name, QString::fromUtf8(tip));
    box->setMinimumWidth(120);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = QString())
{
    auto *b = named(new QPushButton(caption, parent), name, tip);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a line edit
    // could press one of them. Turned off, Enter in the number box does not start an arrangement
    // or a clearing.
    b->setAutoDefault(false);
    return b;
}

// Read-only stops typing but not setText, so the handlers can still write the box. The group and
// total texts rely on this: they keep the form the code gave them.
QLineEdit *readOnly(QWidget *parent, const char *name, const QString &text = QString(), const QString &tip = QString())
{
    auto *box = named(new QLineEdit(text, parent), name, tip);
    box->setReadOnly(true);
    return box;
}

// A database of an older layout lacks a table or field; only then is the
// user sent to the upgrade. The engine names it in its text; the database layer,
// which finds a table missing before it asks the engine, in its cause.
bool isOlderLayout(const DbError &e)
{
    // The column message starts with the table's name, so it is looked for inside the text, while
    // the other two are matched at the start.
    const QString detail = e.detail();
    if (detail.startsWith(QLatin1String("no such table:")) || detail.startsWith(QLatin1String("no such column:")) ||
        detail.contains(QLatin1String(" has no column named ")))
        return true;
    // In the last case the table's name stands between the two fixed parts, so both are tested:
    // the opening words and the phrase after the name.
    const QString cause = e.cause();
    return cause.startsWith(QStringLiteral("找不到数据表")) || cause.startsWith(QStringLiteral("找不到字段")) ||
           (cause.startsWith(QStringLiteral("数据表")) && cause.contains(QStringLiteral("中没有字段")));
}

// Indexed by the number of the checked optSuiji button, so the order must match the captions in
// buildScoreFrames: button 3, class then number, gives " cls,num ".
const char *const kOrderTexts[] = {" stName ", " cls ", " num ", " cls,num ", "stname, cls,num "};

} // namespace

// Sorts the items of list into those named by firstText and those named by secondText. The results
// follow the order of list, not of the texts; a name absent from list is dropped, and an item
// named in both goes to both. With list A, B, C and the texts "C+A" and "B+C", first becomes A, C
// and second B, C. The list must not be the same object as first or second, since both are cleared
// before it is read.
void splitListByText(QStringList &first, QStringList &second, const QString &firstText, const QString &secondText,
                     const QStringList &list)
{
    // Trimming lets "A + B" match like "A+B". An empty text still yields one piece, the empty
    // name, which matches nothing but an empty item.
    const auto names = [](const QString &text) {
        QStringList out;
        for (const QString &piece : text.split(QLatin1Char('+')))
            out << piece.trimmed();
        return out;
    };
    const QStringList a = names(firstText), b = names(secondText);
    first.clear();
    second.clear();
    for (const QString &item : list) {
        if (a.contains(item))
            first << item;
        if (b.contains(item))
            second << item;
    }
}

// The order of the calls matters: the layout places frames the build methods have made, and the
// filling at the end runs handlers that read and write boxes from several frames.
frmKaoShiBianPai::frmKaoShiBianPai(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKaoShiBianPai"));
    setWindowTitle(QStringLiteral("考室编排"));

    // The top: exam, grade, title, class and subject lists, buttons.
    lbltips = named(new QLabel(QStringLiteral("考室编排"), this), "lbltips");
    QFont heading = lbltips->font();
    heading.setPointSize(heading.pointSize() + 5);
    heading.setBold(true);
    lbltips->setFont(heading);
    CmbYear = combo(this, "CmbYear", "学年");
    CmbXueqi = combo(this, "CmbXueqi", "学期");
    cmbTesttype = combo(this, "cmbTesttype", "考试类型");
    cmbNj = combo(this, "cmbNj", "年级");
    txtTitle = readOnly(this, "txtTitle");
    lstCls = named(new TickList(this), "lstCls", QStringLiteral("定义班级分组"));
    // Stays hidden and carries the class count as text: cmbNj_Click writes it and
    // checkBianPaiInput refuses to go on when it is not filled.
    TxtCls = named(new QLineEdit(this), "TxtCls");
    TxtCls->hide();
    CmdRefresh = button(this, "CmdRefresh", QStringLiteral("刷新班级"));
    lstSubs = named(new TickList(this), "lstSubs", QStringLiteral("指定求总分的科目"));
    CmdBianPai = button(this, "CmdBianPai", QStringLiteral("编排"));
    CmdClear = button(this, "CmdClear", QStringLiteral("清空"), kClearTip);
    cmdQuit = button(this, "cmdQuit", QStringLiteral("返回"));
    cmdhelp = button(this, "cmdhelp", QStringLiteral("帮助"), kClearTip);
    lblHelp = named(new QLabel(QStringLiteral("如果是双年级考场合并,在考场参数中要指定主年级所占用的考室(考室的数目应该是两个年级考场总和),"
                                              "但不要指定从年级所占的考室,考场编排后,按班级分页的考场编排表可以通过主考场查看,"
                                              "也可以通过从年级查看,但其它编排表,是通过主年级查看的"),
                              this),
                    "lblHelp");
    lblHelp->setWordWrap(true);
    lblHelp->setStyleSheet(QStringLiteral("color: #00007f;"));
    lblHelp->hide();
    Pro = named(progressBar(this), "Pro");
    // The arrangement routines report their progress on this same scale of 0 to 100.
    Pro->setRange(0, 100);
    Pro->hide();

    buildMethodFrame();
    buildTwoGradeFrame();
    buildZkhFrame();
    buildScoreFrames();
    layOutWindow();
    connectHandlers();

    // An error while filling is shown and goes no further, so construction completes and the
    // dialog opens with whatever was filled by then.
    try {
        iniFrmKaoShiBianPai();
    } catch (const AppError &e) {
        showError(e);
    }
}

// The frame "编排模式": the five methods and the options they share.
void frmKaoShiBianPai::buildMethodFrame()
{
    fraMethod = named(new QGroupBox(QStringLiteral("编排模式"), this), "fraMethod");
    // The ids given to this group are the method numbers 0 to 4. optMethod_Click receives them,
    // and method() and the cases in CmdBianPai_Click count the same way, so a new or moved method
    // must change in all these places.
    methods = new QButtonGroup(this);
    const char *const captions[] = {"按班级学生的编号顺序", "按考试成绩由高到低顺序", "随机编排 前", "双年级合并编排",
                                    "按准考号的方案编排"};
    const QString tips[] = {QStringLiteral("该选项无须指定科目"), QStringLiteral("该选项须指定科目求总分"),
                            QStringLiteral("该选项须指定科目求总分"),
                            QStringLiteral("该选项须指定科目求总分(要定义两个年级)"), kZkhTip};
    for (int i = 0; i < 5; ++i) {
        optMethod[i] = new QRadioButton(QString::fromUtf8(captions[i]), fraMethod);
        optMethod[i]->setObjectName(QStringLiteral("optMethod%1").arg(i));
        optMethod[i]->setToolTip(tips[i]);
        methods->addButton(optMethod[i], i);
    }
    // Checking by code does not send idClicked, so optMethod_Click does not run for the start
    // state. The hide() calls in the build methods have to match what method 0 shows.
    optMethod[0]->setChecked(true);
    CmdClsFZ = button(fraMethod, "CmdClsFZ", QStringLiteral("=>"));
    txtQianNMing = named(new QLineEdit(QStringLiteral("100"), fraMethod), "txtQianNMing");
    txtQianNMing->setMaximumWidth(60);
    CheckKSH = named(new QCheckBox(QStringLiteral("产生准考号"), fraMethod), "CheckKSH");
    CheckKSH->setChecked(true);
    CheckLianXu = named(new QCheckBox(QStringLiteral("不同考室连续编考号"), fraMethod), "CheckLianXu");
    CheckWriteZKH = named(new QCheckBox(QStringLiteral("考号写入学生信息表"), fraMethod), "CheckWriteZKH");
    checkTwoGrade = named(new QCheckBox(QStringLiteral("按成绩由高到低"), fraMethod), "checkTwoGrade");
    // Belongs to method 3, like the box after it; optMethod_Click shows both when that method is
    // chosen.
    checkTwoGrade->hide();
    CheckJianGe = named(new QCheckBox(QStringLiteral("不同年段不同列"), fraMethod), "CheckJianGe",
                        QStringLiteral("而且不同年段的列与列间隔,有利于监考老师分发考卷"));
    CheckJianGe->hide();
    ChkClsFenZu = named(new QCheckBox(QStringLiteral("班级分组"), fraMethod), "ChkClsFenZu", kGroupTip);
    ChkClsFenZu->setChecked(true);
    // The sample shows the notation until CmdRefresh_Click or a picked grade clears the text.
    txtClsFenZu = readOnly(fraMethod, "txtClsFenZu", QStringLiteral("1,2,3,4|5,6,7|8,9,10"), kGroupTip);

    auto *methodGrid = new QGridLayout(fraMethod);
    methodGrid->addWidget(optMethod[0], 0, 0, 1, 3);
    methodGrid->addWidget(optMethod[1], 1, 0, 1, 3);
    // The caption of method 2 runs on through the number box: radio text, N, then the closing
    // label, so the three share one row.
    auto *qianN = new QHBoxLayout;
    qianN->addWidget(optMethod[2]);
    qianN->addWidget(txtQianNMing);
    qianN->addWidget(new QLabel(QStringLiteral("名按成绩排列"), fraMethod));
    qianN->addStretch(1);
    methodGrid->addLayout(qianN, 2, 0, 1, 3);
    methodGrid->addWidget(optMethod[3], 3, 0, 1, 3);
    methodGrid->addWidget(optMethod[4], 4, 0, 1, 3);
    methodGrid->addWidget(ChkClsFenZu, 5, 0);
    methodGrid->addWidget(CmdClsFZ, 5, 1);
    methodGrid->addWidget(txtClsFenZu, 5, 2);
    methodGrid->addWidget(CheckKSH, 6, 0);
    methodGrid->addWidget(CheckLianXu, 6, 1, 1, 2);
    methodGrid->addWidget(CheckWriteZKH, 7, 0);
    methodGrid->addWidget(checkTwoGrade, 7, 1, 1, 2);
    methodGrid->addWidget(CheckJianGe, 8, 0);
    CmdClsFZ->setMaximumWidth(40);
}

// Method 3: the scores of the two grades arranged together.
void frmKaoShiBianPai::buildTwoGradeFrame()
{
    fraShuangGrade = named(new QGroupBox(this), "fraShuangGrade", QStringLiteral("指定编排所依据的成绩"));
    CmbYearOne = combo(fraShuangGrade, "CmbYearOne", "学年一");
    CmbYearTwo = combo(fraShuangGrade, "CmbYearTwo", "学年二");
    CmbXueqiOne = combo(fraShuangGrade, "CmbXueqiOne", "学期一");
    cmbXueqiTwo = combo(fraShuangGrade, "cmbXueqiTwo", "学期二");
    cmbNjOne = combo(fraShuangGrade, "cmbNjOne", "年级一");
    CmbNjTwo = combo(fraShuangGrade, "CmbNjTwo", "年级二");
    CmbTesttOne = combo(fraShuangGrade, "CmbTesttOne", "考试成绩");
    CmbTesttTwo = combo(fraShuangGrade, "CmbTesttTwo", "考试成绩");
    cmdZFone = button(fraShuangGrade, "cmdZFone", QStringLiteral("=>"), QStringLiteral("定义年级一的总分"));
    CmdZFTwo = button(fraShuangGrade, "CmdZFTwo", QStringLiteral("=>"), QStringLiteral("定义年级二的总分"));
    txtZFOne = readOnly(fraShuangGrade, "txtZFOne");
    txtZFTwo = readOnly(fraShuangGrade, "txtZFTwo");
    auto *two = new QGridLayout(fraShuangGrade);
    two->addWidget(new QLabel(QStringLiteral("年级一(主)"), fraShuangGrade), 0, 1);
    two->addWidget(new QLabel(QStringLiteral("年级二(从)"), fraShuangGrade), 0, 2);
    const char *const rowNames[] = {"学年", "学期", "年级", "成绩"};
    // These two arrays and rowNames run in parallel; a row is right only while all three keep the
    // same order.
    QComboBox *const ones[] = {CmbYearOne, CmbXueqiOne, cmbNjOne, CmbTesttOne};
    QComboBox *const twos[] = {CmbYearTwo, cmbXueqiTwo, CmbNjTwo, CmbTesttTwo};
    // Grid row 0 holds the two headings and column 0 the captions, so entry r goes to row r + 1:
    // the exam scores, r = 3, land in row 4, and the totals follow in rows 5 and 6.
    for (int r = 0; r < 4; ++r) {
        two->addWidget(new QLabel(QString::fromUtf8(rowNames[r]), fraShuangGrade), r + 1, 0);
        two->addWidget(ones[r], r + 1, 1);
        two->addWidget(twos[r], r + 1, 2);
    }
    auto *zfOne = new QHBoxLayout;
    zfOne->addWidget(new QLabel(QStringLiteral("年级一的总分"), fraShuangGrade));
    zfOne->addWidget(cmdZFone);
    zfOne->addWidget(txtZFOne, 1);
    auto *zfTwo = new QHBoxLayout;
    zfTwo->addWidget(new QLabel(QStringLiteral("年级二的总分"), fraShuangGrade));
    zfTwo->addWidget(CmdZFTwo);
    zfTwo->addWidget(txtZFTwo, 1);
    two->addLayout(zfOne, 5, 0, 1, 3);
    two->addLayout(zfTwo, 6, 0, 1, 3);
    cmdZFone->setMaximumWidth(40);
    CmdZFTwo->setMaximumWidth(40);
    fraShuangGrade->hide();
}

// Method 4: the admission-number scheme.
void frmKaoShiBianPai::buildZkhFrame()
{
    fraZkhMethod = named(new QGroupBox(QStringLiteral("按学科代码分组"), this), "fraZkhMethod", kZkhTip);
    fraZkhScore = named(new QGroupBox(QStringLiteral("考试成绩"), fraZkhMethod), "fraZkhScore");
    cmbXLZkh = combo(fraZkhScore, "cmbXLZkh", "");
    cmbXueqiZkh = combo(fraZkhScore, "cmbXueqiZkh", "");
    cmbTesttZkh = combo(fraZkhScore, "cmbTesttZkh", "");
    auto *zkhScore = new QHBoxLayout(fraZkhScore);
    // The first entry spells out std::pair, which fixes the element type for the braced entries
    // after it.
    for (auto [caption, box] : {std::pair{"学年", cmbXLZkh}, {"学期", cmbXueqiZkh}, {"成绩", cmbTesttZkh}}) {
        zkhScore->addWidget(new QLabel(QString::fromUtf8(caption), fraZkhScore));
        zkhScore->addWidget(box);
    }
    Text1 = readOnly(fraZkhMethod, "Text1", kZkhTip);
    Text2 = readOnly(fraZkhMethod, "Text2",
                     QStringLiteral("编排原则:按学科代码分组,再按学生座位号或者考试成绩进行编排,或者两者均考虑到"));
    CheckZWH = named(new QCheckBox(QStringLiteral("学生座位号"), fraZkhMethod), "CheckZWH");
    CheckZWH->setChecked(true);
    // Radio buttons exclude one another among those with the same parent. Each
    // ascending/descending pair therefore has its own group box; in a common one, choosing a seat
    // order would uncheck the score order.
    frasts = named(new QGroupBox(fraZkhMethod), "frasts");
    optStsZW[0] = named(new QRadioButton(QStringLiteral("升序"), frasts), "optStsZW0", QStringLiteral("座位号由低到高"));
    optStsZW[1] = named(new QRadioButton(QStringLiteral("降序"), frasts), "optStsZW1", QStringLiteral("座位号由高到低"));
    optStsZW[0]->setChecked(true);
    auto *stsRow = new QHBoxLayout(frasts);
    stsRow->addWidget(optStsZW[0]);
    stsRow->addWidget(optStsZW[1]);
    checkS = named(new QCheckBox(QStringLiteral("考试成绩"), fraZkhMethod), "checkS");
    checkS->setChecked(true);
    fraS = named(new QGroupBox(fraZkhMethod), "fraS");
    optS[0] = named(new QRadioButton(QStringLiteral("升序"), fraS), "optS0", QStringLiteral("成绩由低到高"));
    optS[1] = named(new QRadioButton(QStringLiteral("降序"), fraS), "optS1", QStringLiteral("成绩由高到低"));
    // By default low seat numbers and high scores come first. CmdBianPai_Click reads button 0 of
    // each pair, so a checked descending button reaches the arrangement as ascending = false.
    optS[1]->setChecked(true);
    auto *sRow = new QHBoxLayout(fraS);
    sRow->addWidget(optS[0]);
    sRow->addWidget(optS[1]);
    CheckShengxu = named(new QCheckBox(QStringLiteral("代码升序"), fraZkhMethod), "CheckShengxu");
    CheckShengxu->setChecked(true);
    CheckNum = named(new QCheckBox(QStringLiteral("从准考号中抽取座位号覆盖学生编号"), fraZkhMethod), "CheckNum");
    auto *zkh = new QGridLayout(fraZkhMethod);
    zkh->addWidget(fraZkhScore, 0, 0, 1, 2);
    zkh->addWidget(Text1, 1, 0, 1, 2);
    zkh->addWidget(Text2, 2, 0, 1, 2);
    zkh->addWidget(CheckZWH, 3, 0);
    zkh->addWidget(frasts, 3, 1);
    zkh->addWidget(checkS, 4, 0);
    zkh->addWidget(fraS, 4, 1);
    zkh->addWidget(CheckShengxu, 5, 0);
    zkh->addWidget(CheckNum, 5, 1);
    fraZkhMethod->hide();
}

// Methods 1 and 2: the scores they order by, and the random orders.
void frmKaoShiBianPai::buildScoreFrames()
{
    DanGrade = named(new QGroupBox(QStringLiteral("考试成绩"), this), "DanGrade");
    CmbSinYear = combo(DanGrade, "CmbSinYear", "");
    CmbSinXueqi = combo(DanGrade, "CmbSinXueqi", "");
    CmbSinTestt = combo(DanGrade, "CmbSinTestt", "");
    // Receives the one grade picked in cmbNj; cmbNj_Click refills it on each pick.
    CmbSinNj = combo(DanGrade, "CmbSinNj", "");
    auto *dan = new QGridLayout(DanGrade);
    const std::pair<const char *, QComboBox *> danRows[] = {
        {"学年", CmbSinYear}, {"学期", CmbSinXueqi}, {"成绩", CmbSinTestt}, {"年级", CmbSinNj}};
    // Two caption-and-box pairs to a row: r / 2 is the row and (r % 2) * 2 the caption's column.
    // The grade, r = 3, gets row 1 with its caption in column 2 and its box in column 3.
    for (int r = 0; r < 4; ++r) {
        dan->addWidget(new QLabel(QString::fromUtf8(danRows[r].first), DanGrade), r / 2, (r % 2) * 2);
        dan->addWidget(danRows[r].second, r / 2, (r % 2) * 2 + 1);
    }
    DanGrade->hide();
    fraSuiji = named(new QGroupBox(QStringLiteral("随机模式"), this), "fraSuiji");
    const char *const orders[] = {"按姓名", "按班级", "按编号", "班级、编号", "按姓名、班级、编号"};
    auto *suiji = new QGridLayout(fraSuiji);
    // Three buttons to a row: number 4 lands in row 1, column 1. The index i is also the index
    // into kOrderTexts.
    for (int i = 0; i < 5; ++i) {
        optSuiji[i] = new QRadioButton(QString::fromUtf8(orders[i]), fraSuiji);
        optSuiji[i]->setObjectName(QStringLiteral("optSuiji%1").arg(i));
        suiji->addWidget(optSuiji[i], i / 3, i % 3);
    }
    optSuiji[0]->setChecked(true);
    fraSuiji->hide();
}

// The window: exam and lists at the left, the method frames at the right.
void frmKaoShiBianPai::layOutWindow()
{
    auto *exam = new QGridLayout;
    exam->addWidget(new QLabel(QStringLiteral("学年"), this), 0, 0);
    exam->addWidget(CmbYear, 0, 1);
    exam->addWidget(new QLabel(QStringLiteral("学期"), this), 0, 2);
    exam->addWidget(CmbXueqi, 0, 3);
    exam->addWidget(new QLabel(QStringLiteral("考试类型"), this), 1, 0);
    exam->addWidget(cmbTesttype, 1, 1);
    exam->addWidget(new QLabel(QStringLiteral("年级"), this), 1, 2);
    exam->addWidget(cmbNj, 1, 3);
    exam->addWidget(txtTitle, 2, 0, 1, 4);
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("班级"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("科目"), this), 0, 1);
    lists->addWidget(lstCls, 1, 0);
    lists->addWidget(lstSubs, 1, 1);
    lists->addWidget(CmdRefresh, 2, 0);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {CmdBianPai, CmdClear, cmdhelp, cmdQuit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(lbltips);
    left->addLayout(exam);
    left->addLayout(lists, 1);
    // All the method frames share one column. Hidden ones take no room, so those that
    // optMethod_Click shows close up at the top and the stretch takes the rest.
    auto *right = new QVBoxLayout;
    right->addWidget(fraMethod);
    right->addWidget(DanGrade);
    right->addWidget(fraSuiji);
    right->addWidget(fraShuangGrade);
    right->addWidget(fraZkhMethod);
    right->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    body->addLayout(buttons);
    // Installing this one on the dialog and adding the others to it hands the nested layouts over,
    // so none of them needs deleting by hand.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(lblHelp);
    layout->addWidget(Pro);
}

// Handlers: a pick by the user; the dialog calls them itself where it
// selects an item.
void frmKaoShiBianPai::connectHandlers()
{
    connect(methods, &QButtonGroup::idClicked, this, &frmKaoShiBianPai::optMethod_Click);
    // Unlike the click signals, toggled is also sent when code changes the box. When
    // CmdBianPai_Click ticks CheckZWH itself, the seat-order frame is therefore enabled too.
    connect(ChkClsFenZu, &QCheckBox::toggled, txtClsFenZu, &QWidget::setEnabled);
    connect(CheckZWH, &QCheckBox::toggled, frasts, &QWidget::setEnabled);
    connect(checkS, &QCheckBox::toggled, fraS, &QWidget::setEnabled);
    // activated is sent for a user's pick alone, not for clear, addItem or setCurrentIndex. The
    // refilling in cmbNj_Click thus sets off no further handlers and must call refreshTestt
    // itself. It is also sent when the same item is picked again, which reloads the class list.
    connect(cmbNj, &QComboBox::activated, this, &frmKaoShiBianPai::cmbNj_Click);
    connect(CmbYear, &QComboBox::activated, this, &frmKaoShiBianPai::CmbYear_Click);
    connect(CmbXueqi, &QComboBox::activated, this, &frmKaoShiBianPai::setBianPaiTitle);
    connect(cmbTesttype, &QComboBox::activated, this, &frmKaoShiBianPai::setBianPaiTitle);
    // These lambdas capture the dialog, not the texts, so each call reads what the boxes hold at
    // that moment.
    const auto one = [this] { refreshTestt(CmbTesttOne, CmbYearOne->currentText(), CmbXueqiOne->currentText(), cmbNjOne->currentText()); };
    const auto second = [this] { refreshTestt(CmbTesttTwo, CmbYearTwo->currentText(), cmbXueqiTwo->currentText(), CmbNjTwo->currentText()); };
    const auto sin = [this] { refreshTestt(CmbSinTestt, CmbSinYear->currentText(), CmbSinXueqi->currentText(), CmbSinNj->currentText()); };
    // Method 4 has no grade box of its own and takes the grade from cmbNj. That is why two boxes
    // are connected for it below, and why cmbNj_Click refreshes this list as well.
    const auto zkhTestt = [this] { refreshTestt(cmbTesttZkh, cmbXLZkh->currentText(), cmbXueqiZkh->currentText(), cmbNj->currentText()); };
    for (QComboBox *b : {CmbYearOne, CmbXueqiOne, cmbNjOne})
        connect(b, &QComboBox::activated, this, one);
    for (QComboBox *b : {CmbYearTwo, cmbXueqiTwo, CmbNjTwo})
        connect(b, &QComboBox::activated, this, second);
    for (QComboBox *b : {CmbSinYear, CmbSinXueqi, CmbSinNj})
        connect(b, &QComboBox::activated, this, sin);
    for (QComboBox *b : {cmbXLZkh, cmbXueqiZkh})
        connect(b, &QComboBox::activated, this, zkhTestt);
    connect(CmdClsFZ, &QPushButton::clicked, this, &frmKaoShiBianPai::CmdClsFZ_Click);
    connect(cmdZFone, &QPushButton::clicked, this, &frmKaoShiBianPai::cmdZFone_Click);
    connect(CmdZFTwo, &QPushButton::clicked, this, &frmKaoShiBianPai::CmdZFTwo_Click);
    makeNumberBox(txtQianNMing, QStringLiteral("随机编排前几名"), NumberBox::WholePart);
    // 32767 is the largest qint16, the type CmdBianPai_Click casts N to; a higher limit here would
    // let the cast change the number.
    setNumberBoxMost(txtQianNMing, 32767);
    makeNumberBox(TxtCls, QStringLiteral("班级数"), NumberBox::Integer);
    setNumberBoxMost(TxtCls, 32767);
    connect(CmdRefresh, &QPushButton::clicked, this, &frmKaoShiBianPai::CmdRefresh_Click);
    connect(cmdhelp, &QPushButton::clicked, this, &frmKaoShiBianPai::cmdhelp_Click);
    connect(CmdClear, &QPushButton::clicked, this, &frmKaoShiBianPai::CmdClear_Click);
    connect(CmdBianPai, &QPushButton::clicked, this, &frmKaoShiBianPai::CmdBianPai_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmKaoShiBianPai::cmdQuit_Click);
}

// Refills an exam-type box for one year, term and grade. A DbError is shown here and not passed
// on, so a caller that refreshes several boxes carries on with the next.
void frmKaoShiBianPai::refreshTestt(QComboBox *box, const QString &year, const QString &xueqi, const QString &grade)
{
    try {
        ComboBoxAdapter b(box);
        iniCmbTesttInHSR(b, year, xueqi, grade);
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmKaoShiBianPai::iniFrmKaoShiBianPai()
{
    // The adapter lets fillers written for a ListBox work on a combo box. An exception from a
    // filler ends the whole filling and is shown by the constructor.
    const auto fill = [](QComboBox *box, bool (*filler)(ListBox &)) {
        ComboBoxAdapter b(box);
        filler(b);
    };
    fill(cmbNj, iniCmbGrade);
    // With no grade selected, the CmbYear_Click just below reaches cmbNj_Click and returns there
    // before any class list is read.
    cmbNj->setCurrentIndex(-1);
    fill(CmbYear, iniCmbYear);
    // Filling the box sends no activated signal, so the handler is called by hand; with no school
    // year there is nothing to refresh.
    if (!CmbYear->currentText().isEmpty())
        CmbYear_Click();
    fill(CmbXueqi, iniCmbXueqi);
    fill(cmbTesttype, iniCmbTestt);
    setBianPaiTitle();
    fill(CmbXueqiOne, iniCmbXueqi);
    fill(cmbXueqiTwo, iniCmbXueqi);
    fill(CmbYearOne, iniCmbYear);
    fill(CmbYearTwo, iniCmbYear);
    fill(CmbNjTwo, iniCmbGrade);
    // The second grade starts unselected, so the user has to choose it; checkBianPaiInput asks for
    // it under method 3.
    CmbNjTwo->setCurrentIndex(-1);
    fill(CmbSinYear, iniCmbYear);
    fill(CmbSinXueqi, iniCmbXueqi);
    fill(cmbXLZkh, iniCmbYear);
    fill(cmbXueqiZkh, iniCmbXueqi);
    // The exam-type boxes of the score exams stay empty until a grade is
    // chosen: their handlers find no score rows without one.
    iniLstSubs(lstSubs->box(), false);
    // The exam in hand, for the arrangement and the score exams alike.
    const Exam main = mainExam();
    // Years and terms of the score exams are picked before the main exam. Picking the grade there
    // runs cmbNj_Click, which refills the exam-type lists from these boxes; in the other order the
    // lists would belong to whatever year and term stood there.
    pickExam(ExamBoxes{{CmbYearOne}, {CmbXueqiOne}, {}, {}}, main);
    pickExam(ExamBoxes{{CmbSinYear}, {CmbSinXueqi}, {}, {}}, main);
    pickExam(ExamBoxes{{cmbXLZkh}, {cmbXueqiZkh}, {}, {}}, main);
    pickExam(ExamBoxes{{CmbYear, [this] { CmbYear_Click(); }},
                       {CmbXueqi, [this] { setBianPaiTitle(); }},
                       {cmbNj, [this] { cmbNj_Click(); }},
                       {cmbTesttype, [this] { setBianPaiTitle(); }}},
             main);
    // The exam types come last, since their lists have items to pick from only after the grade
    // above has been chosen.
    pickExam(ExamBoxes{{}, {}, {}, {CmbTesttOne}}, main);
    pickExam(ExamBoxes{{}, {}, {}, {CmbSinTestt}}, main);
    pickExam(ExamBoxes{{}, {}, {}, {cmbTesttZkh}}, main);
}

void frmKaoShiBianPai::setBianPaiTitle()
{
    // For display: the arrangement takes its exam from the four boxes, not from this text.
    txtTitle->setText(CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText() +
                      cmbNj->currentText() + QStringLiteral("考室编排表"));
}

// Writes the ticked items into box joined by '+', the form splitListByText takes apart again: 语文
// and 数学 ticked give "语文+数学", and no tick gives an empty text. With keep false each tick is
// removed as it is taken, leaving the list free for the other grade's total.
void frmKaoShiBianPai::fillZongFenText(TickList *list, QLineEdit *box, bool keep)
{
    QStringList taken;
    for (int i = 0; i < list->count(); ++i)
        if (list->box().isSelected(i)) {
            taken << list->box().itemText(i);
            if (!keep)
                list->box().setSelected(i, false);
        }
    box->setText(taken.join(QLatin1Char('+')));
}

// Shows the frames that belong to the method: the score exam for 1 and 2, the random orders for 2,
// the two grades for 3, the number scheme for 4. It changes visibility and ticks but leaves the
// chosen exams and texts alone.
void frmKaoShiBianPai::optMethod_Click(int index)
{
    DanGrade->setVisible(index == 1 || index == 2);
    fraSuiji->setVisible(index == 2);
    fraShuangGrade->setVisible(index == 3);
    fraZkhMethod->setVisible(index == 4);
    // The list type is spelled out because a check box, a button and a line edit give no common
    // type to deduce. Class groups apply to methods 0 to 2.
    for (QWidget *w : std::initializer_list<QWidget *>{ChkClsFenZu, CmdClsFZ, txtClsFenZu})
        w->setVisible(index <= 2);
    if (index != 4) {
        checkTwoGrade->setVisible(index == 3);
        CheckJianGe->setVisible(index == 3);
    }
    // Hiding alone would not be enough: CmdBianPai_Click reads CheckWriteZKH whatever the method,
    // so method 4 must also untick it. A click on one of the methods 0 to 3 ticks both boxes
    // again, even if the user had unticked them.
    for (QCheckBox *b : {CheckKSH, CheckWriteZKH}) {
        b->setVisible(index != 4);
        b->setChecked(index != 4);
    }
    // This box stays visible under method 4, so the user can still tick it there.
    CheckLianXu->setChecked(index != 4);
}

// Another school year has other classes, so the groups are dropped and the class list is read
// again for the grade in hand.
void frmKaoShiBianPai::CmbYear_Click()
{
    setBianPaiTitle();
    CmdRefresh_Click();
}

// Spreads one grade pick over the dialog: main-grade boxes, exam-type lists, class list and class
// count. Without a grade it stops after the title and leaves the rest as it stands.
void frmKaoShiBianPai::cmbNj_Click()
{
    setBianPaiTitle();
    const QString grade = cmbNj->currentText();
    if (grade.isEmpty())
        return;
    try {
        // Each of these boxes holds just the picked grade, so the main grade of methods 1 to 3
        // cannot differ from cmbNj. They are set before the refreshTestt calls, which read their
        // text.
        for (QComboBox *b : {cmbNjOne, CmbSinNj}) {
            b->clear();
            b->addItem(grade);
            b->setCurrentIndex(0);
        }
        refreshTestt(CmbTesttOne, CmbYearOne->currentText(), CmbXueqiOne->currentText(), cmbNjOne->currentText());
        refreshTestt(CmbSinTestt, CmbSinYear->currentText(), CmbSinXueqi->currentText(), CmbSinNj->currentText());
        iniLstBianPaiCls(lstCls->box(), CmbYear->currentText(), grade);
        TxtCls->setText(QString::number(lstCls->count()));
        // The list has just been filled with the classes afresh. Groups kept from before would let
        // a class be put into a second group.
        txtClsFenZu->clear();
        refreshTestt(cmbTesttZkh, cmbXLZkh->currentText(), cmbXueqiZkh->currentText(), grade);
    } catch (const DbError &e) {
        showError(e);
    }
}

// Moves the ticked classes out of the list into a new group at the end of the text: with "3,6"
// there and classes 1, 2 and 5 ticked, the text becomes "3,6|1,2,5". The classes come back when
// cmbNj_Click fills the list again.
void frmKaoShiBianPai::CmdClsFZ_Click()
{
    ListBox &list = lstCls->box();
    if (list.selectedCount() == 0) {
        msgInfo(QStringLiteral("请指定班级进行分组定义!"));
        return;
    }
    QStringList numbers;
    // Runs from the end because removeItem shifts the later items down; going forward would skip
    // the item after each one removed. prepend puts the numbers back into list order.
    for (int i = list.count() - 1; i >= 0; --i)
        if (list.isSelected(i)) {
            numbers.prepend(QString::number(getClsFromLabel(list.itemText(i))));
            // A class goes into one group only.
            list.removeItem(i);
        }
    const QString group = numbers.join(QLatin1Char(','));
    if (txtClsFenZu->text().isEmpty())
        txtClsFenZu->setText(group);
    else
        txtClsFenZu->setText(txtClsFenZu->text() + QLatin1Char('|') + group);
}

void frmKaoShiBianPai::cmdZFone_Click()
{
    if (lstSubs->box().selectedCount() == 0) {
        msgInfo(QStringLiteral("请指定科目来定义总分!"));
        return;
    }
    // The ticks are taken off, so the subjects of the second grade can be ticked next.
    fillZongFenText(lstSubs, txtZFOne, false);
}

void frmKaoShiBianPai::CmdZFTwo_Click()
{
    if (lstSubs->box().selectedCount() == 0) {
        msgInfo(QStringLiteral("请指定科目来定义总分!"));
        return;
    }
    fillZongFenText(lstSubs, txtZFTwo, false);
}

void frmKaoShiBianPai::CmdRefresh_Click()
{
    // Cleared here as well, because cmbNj_Click returns before its own clearing when no grade is
    // chosen.
    txtClsFenZu->clear();
    cmbNj_Click();
}

// The button's caption is the state: "帮助" means the text is hidden. The literal here must stay the
// same as the caption set in the constructor, or the first click would hide instead of show.
void frmKaoShiBianPai::cmdhelp_Click()
{
    const bool show = cmdhelp->text() == QStringLiteral("帮助");
    lblHelp->setVisible(show);
    cmdhelp->setText(show ? QStringLiteral("隐藏") : QStringLiteral("帮助"));
}

void frmKaoShiBianPai::CmdClear_Click()
{
    // Clearing takes every grade's arrangement, every class of it.
    if (!WriteRights().checkRemoval([] { return arrangedStudents(); }, QStringLiteral("考室编排表没有清空：")))
        return;
    // The question comes after the rights check, so a user who may not clear the table is not
    // asked to confirm.
    if (!msgYesNo(QStringLiteral("您确定要清空考室编排表的所有信息吗?")))
        return;
    try {
        clearKaoShiBianPai();
    } catch (const DbError &e) {
        showError(e, QStringLiteral("考室编排表没有清空："));
        return;
    }
    msgInfo(QStringLiteral("成功清空整理考室编排表!"));
}

void frmKaoShiBianPai::cmdQuit_Click()
{
    close();
}

// Tests the first four buttons and takes 4 as what remains. That holds because the buttons exclude
// one another and the constructor checks one of them.
int frmKaoShiBianPai::method() const
{
    for (int i = 0; i < 4; ++i)
        if (optMethod[i]->isChecked())
            return i;
    return 4;
}

// The refusals stand before the defaults. The defaults are written into the dialog itself, so the
// ticks and texts filled in here are still there after the run.
bool frmKaoShiBianPai::checkBianPaiInput()
{
    if (cmbNj->currentText().isEmpty()) {
        msgInfo(QStringLiteral("请您指定年级!"));
        return false;
    }
    const bool twoGrades = optMethod[3]->isChecked();
    if (twoGrades) {
        if (cmbNjOne->currentText().isEmpty()) {
            msgInfo(QStringLiteral("请指定主年级!"));
            return false;
        }
        if (CmbNjTwo->currentText().isEmpty()) {
            msgInfo(QStringLiteral("请指定从年级!"));
            return false;
        }
    }
    // N must fit the engine's whole number; it is refused before anything
    // runs or is changed.
    if (optMethod[2]->isChecked() && !takeFilledNumberBox(txtQianNMing))
        return false;
    // The class count is checked before any box is filled in; an empty one
    // is refused, not arranged as 0 classes.
    if (!takeFilledNumberBox(TxtCls))
        return false;
    // No groups defined means one group of all the classes: they are ticked and CmdClsFZ_Click
    // moves them out, so classes 1, 2 and 3 give "1,2,3" and an empty list. Once the user has
    // defined a group, this is skipped and the classes left in the list are not added. Method 3
    // uses no groups, so its classes are just ticked.
    if (txtClsFenZu->text().isEmpty()) {
        if (lstCls->count() > 0) {
            lstCls->setAllTicked(true);
            if (!twoGrades)
                CmdClsFZ_Click();
        } else {
            txtClsFenZu->setText(QStringLiteral("1,2,3,4|5,6,7|8,9,10"));
        }
    }
    // No subject ticked stands for all of them. This must come before the totals below, which are
    // built from the ticks.
    if (lstSubs->box().selectedCount() == 0)
        lstSubs->setAllTicked(true);
    if (twoGrades) {
        // The first total keeps the ticks so that the second can be made from the same ones. If
        // both are empty and 语文 and 数学 are ticked, both become "语文+数学" and the ticks are then
        // removed.
        if (txtZFOne->text().isEmpty())
            fillZongFenText(lstSubs, txtZFOne, true);
        if (txtZFTwo->text().isEmpty())
            fillZongFenText(lstSubs, txtZFTwo, false);
    }
    return true;
}

// Each check that can end the run comes before the transaction is opened and before the progress
// bar appears. checkBianPaiInput must be first, because it fills in the groups, ticks and totals
// read further down.
void frmKaoShiBianPai::CmdBianPai_Click()
{
    if (!checkBianPaiInput())
        return;
    const int m = method();
    // Two grades must differ: the same grade of the same school year would
    // seat every student twice.
    if (m == 3 && CmbYearOne->currentText() == CmbYearTwo->currentText() &&
        cmbNjOne->currentText() == CmbNjTwo->currentText()) {
        msgInfo(QStringLiteral("同一学年下,年级一和年级二不能相同!"));
        return;
    }
    // Method 4 needs at least one key to order by; with neither ticked, the seat number is used.
    if (m == 4 && !CheckZWH->isChecked() && !checkS->isChecked())
        CheckZWH->setChecked(true);
    // An arrangement rewrites the seats of every student of the grade's roll
    // (and of the second grade's) and writes their admission numbers back;
    // it replaces the rows filed under it. Every class of these is asked
    // about, and one outside refuses the whole arrangement.
    const auto unit = [&] {
        // Collects the grades and classes the run would touch, for checkRemoval to judge. They
        // come from two sources, the roll and the rows already filed, since old rows may name a
        // class the roll does not.
        RemovedUnit u;
        addRollClasses(u, CmbYear->currentText(), cmbNj->currentText());
        if (m == 3)
            addRollClasses(u, CmbYearTwo->currentText(), CmbNjTwo->currentText());
        const Exam filed =
            Exam::of(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(), cmbNj->currentText());
        // With an exam given, the rows filed under it are meant; CmdClear_Click calls it without
        // one for the whole table.
        const RemovedUnit old = arrangedStudents(&filed);
        u.grades << old.grades;
        u.classes << old.classes;
        return u;
    };
    if (!WriteRights().checkRemoval(unit, QStringLiteral("考室编排没有完成：")))
        return;

    // Read once, so the arrangement and the write-back of the numbers name the same exam.
    const QString year = CmbYear->currentText(), xueqi = CmbXueqi->currentText(), testt = cmbTesttype->currentText(),
                  grade = cmbNj->currentText();
    const bool continuous = CheckLianXu->isChecked();
    const bool makeZkh = CheckKSH->isChecked();
    // The bar takes whole numbers, so the cast drops the fraction: 99.6 shows as 99.
    const Progress progress{{}, [this](double v) { Pro->setValue(int(v)); }};
    Pro->setValue(0);
    Pro->show();
    bool done = false;
    QString told;
    try {
        // Arrangement and write-back land together or not at all.
        Transaction t(gDB);
        const Exam exam = Exam::of(year, xueqi, testt, grade);
        QStringList subjects;
        getSelSubs(subjects, lstSubs->box(), false);
        // A null QString equals an empty one, so this drops blank names from the subjects.
        subjects.removeAll(QString());
        const QString groups = txtClsFenZu->text();
        const bool grouped = ChkClsFenZu->isChecked();
        // Methods 0 to 2 each have a grouped and an ungrouped routine, chosen by ChkClsFenZu;
        // methods 3 and 4 do not look at the groups.
        switch (m) {
        case 0:
            done = grouped ? bianPaiByNumFenZu(exam, continuous, makeZkh, groups, progress)
                           : bianPaiByNum(exam, continuous, makeZkh, progress);
            break;
        case 1:
        case 2: {
            const Exam score = Exam::of(CmbSinYear->currentText(), CmbSinXueqi->currentText(), CmbSinTestt->currentText(),
                                        CmbSinNj->currentText());
            if (m == 1) {
                done = grouped ? bianPaiByScoreFenZu(exam, continuous, makeZkh, score, subjects, groups, progress)
                               : bianPaiByScore(exam, continuous, makeZkh, score, subjects, progress);
            } else {
                // The limit set in connectHandlers keeps N within qint16, and checkBianPaiInput
                // has already refused an unfilled box; value_or covers the optional.
                const qint16 n = qint16(numberBoxValue(txtQianNMing).value_or(0));
                QString order;
                for (int i = 0; i < 5; ++i)
                    if (optSuiji[i]->isChecked()) {
                        order = QString::fromUtf8(kOrderTexts[i]);
                        break;
                    }
                // Designated initializers must follow the order in which the struct declares its
                // members, here and in the two later cases.
                const QianNBianPai how{.continuous = continuous, .makeZkh = makeZkh, .scoreExam = score,
                                       .subjects = subjects, .n = n, .orderText = order};
                done = grouped ? bianPaiQianNFenZu(exam, how, groups, progress) : bianPaiQianN(exam, how, progress);
            }
            break;
        }
        case 3: {
            const Exam one = Exam::of(CmbYearOne->currentText(), CmbXueqiOne->currentText(), CmbTesttOne->currentText(),
                                      cmbNjOne->currentText());
            const Exam two = Exam::of(CmbYearTwo->currentText(), cmbXueqiTwo->currentText(), CmbTesttTwo->currentText(),
                                      CmbNjTwo->currentText());
            QStringList mainSubjects, secondSubjects;
            // Method 3 takes its subjects from the two total texts, not from the ticks, which
            // fillZongFenText may have removed by now. Matching against the list puts them in list
            // order.
            splitListByText(mainSubjects, secondSubjects, txtZFOne->text(), txtZFTwo->text(), lstSubs->items());
            const TwoGradeBianPai how{.mainScore = one, .secondScore = two, .mainSubjects = mainSubjects,
                                      .secondSubjects = secondSubjects, .continuous = continuous, .makeZkh = makeZkh,
                                      .byRank = checkTwoGrade->isChecked()};
            done = CheckJianGe->isChecked() ? bianPaiTwoGradeJianGe(exam, how, progress) : bianPaiTwoGrade(exam, how, progress);
            break;
        }
        default: {
            // The score exam shares the grade of the arrangement, as the frame of method 4 has
            // boxes for year, term and exam type only.
            const Exam score =
                Exam::of(cmbXLZkh->currentText(), cmbXueqiZkh->currentText(), cmbTesttZkh->currentText(), grade);
            done = bianPaiByZkh(exam,
                                {.bySeat = CheckZWH->isChecked(), .byScore = checkS->isChecked(),
                                 .seatAscending = optStsZW[0]->isChecked(), .scoreAscending = optS[0]->isChecked(),
                                 .subjects = subjects, .continuous = continuous, .seatFromZkh = CheckNum->isChecked(),
                                 .codesAscending = CheckShengxu->isChecked(), .scoreExam = score},
                                progress);
            break;
        }
        }
        // Inside the transaction, so a failed write-back also undoes the arrangement. It has to
        // follow the switch, which makes the numbers it writes.
        if (CheckWriteZKH->isChecked())
            writeZkhToXncn(year, xueqi, testt, grade);
        // Read in the unit that wrote it: what this run left without a room.
        told = bianPaiDoneMessage(exam, m <= 2 && grouped ? &groups : nullptr, m == 2);
        // An exception above skips this line. The texts in the catch blocks, which say that the
        // old arrangement is unchanged, depend on t undoing the work in that case.
        t.commit();
    } catch (const DbError &e) {
        Pro->setValue(0);
        Pro->hide();
        // An old database layout gets the advice to upgrade instead of the engine's own text;
        // other errors are shown with their details.
        if (isOlderLayout(e))
            msgError(QStringLiteral("请您先到  系统菜单->数据恢复  进行数据库升级!"));
        else
            showError(e, QStringLiteral("考室编排没有完成，原来的编排和学生信息保持不变："));
        return;
    } catch (const AppError &e) {
        Pro->setValue(0);
        Pro->hide();
        showError(e, QStringLiteral("考室编排没有完成，原来的编排和学生信息保持不变："));
        return;
    }
    // The message text was read before the commit but is shown after it, so the transaction is not
    // held open while the user reads. A run that returned false ends without this message.
    if (done)
        msgInfo(told);
    Pro->hide();
}
