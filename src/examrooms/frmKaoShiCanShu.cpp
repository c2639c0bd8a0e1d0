/*
 * Edits the rooms of one exam: their desk layout, place and grade. Choosing an exam runs
 * loadKaoShiCanShu(), which binds the grid to the stored rooms or, where there are none, to
 * default rooms held in m_defaults and not yet stored. Handlers that change rooms in bulk first
 * commit the row being edited, then check the rights, then store the held defaults and make their
 * change inside one transaction. Cell edits and pastes go through the same layout check, and
 * closing by any route ends in done().
 */
#include "frmKaoShiCanShu.h"
#include "KaoShiCanShu.h"
#include "KaoShiPaiLie.h"
#include "RoomRights.h"
#include "frmCalKSNums.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/RoomNumbers.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/GridCommands.h"
#include "platform/grid/GridClipboard.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/ListBoxAdapters.h"
#include "platform/ui/Messages.h"
#include "sheet/MainExam.h"
#include "sheet/frmmain.h"
#include "shell/SettingsWorkbooks.h"
#include "shell/WriteRights.h"
#include "shell/WorkbookButtons.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

namespace {

// The position is the grade code less one, so the order must not change: code 9 shows kGrades[8],
// "高二文".
const char *const kGrades[] = {"初一年", "初二年", "初三年", "初四年", "高一年", "高二年",
                               "高三年", "高四年", "高二文", "高二理", "高三文", "高三理"};

// Editable list of 1 to 600; a larger number can still be typed, so the handlers check the value
// themselves.
QComboBox *numbersBox(QWidget *parent, const char *name, const QString &chosen)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    QStringList items;
    for (int i = 1; i <= 600; ++i)
        items << QString::number(i);
    box->addItems(items);
    // Text that is not in the list gives index -1, which leaves nothing selected; "10" gives index
    // 9.
    box->setCurrentIndex(int(items.indexOf(chosen)));
    box->setMinimumWidth(70);
    return box;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, const QString &tip = QString())
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Inside a QDialog a push button is an auto-default by default, and Enter in a number box
    // would then click one of them.
    b->setAutoDefault(false);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// Why a room's desk layout cannot take text, naming the row; empty when it can.
QString layoutRefusal(const BoundGrid &grid, int row, const QString &text)
{
    const QString why = kaoShiPaiLieProblem(text);
    if (why.isEmpty())
        return why;
    // Rows count from 0 but the message from 1. The name and the reason go into one arg() call so
    // that a "%" sequence inside the room name is not taken for a placeholder.
    return QStringLiteral("第%1行(%2)：%3，没有保存。")
        .arg(row + 1)
        .arg(grid.text(row, grid.columnIndex(QStringLiteral("KaoShiName"))), why);
}

// Adapts the bar to the show and value callbacks of a long run. The value is cut to a whole
// number, so 99.9 shows as 99 on the bar's 0 to 100 range; the bar must outlive the run.
Progress progressOf(QProgressBar *bar)
{
    return {[bar](bool v) { bar->setVisible(v); }, [bar](double v) { bar->setValue(int(v)); }};
}

} // namespace

frmKaoShiCanShu::frmKaoShiCanShu(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmKaoShiCanShu"));
    setWindowTitle(QStringLiteral("设置桌椅排列方式及考室地点"));
    resize(820, 600);

    const auto combo = [this](const char *name) {
        auto *box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumWidth(130);
        return box;
    };
    CmbYear = combo("CmbYear");
    CmbXueqi = combo("CmbXueqi");
    cmbTesttype = combo("cmbTesttype");
    CmbKaoShiNums = numbersBox(this, "CmbKaoShiNums", QStringLiteral("10"));
    CmbKaoShiStart = numbersBox(this, "CmbKaoShiStart", QStringLiteral("1"));
    // A fraction is refused at 应用 rather than cut to a count.
    // Whole numbers, a fraction rounded half to even; a negative count is
    // no count.
    makeNumberBox(CmbKaoShiNums->lineEdit(), QStringLiteral("考室所需总数"), NumberBox::RoundedInteger);
    makeNumberBox(CmbKaoShiStart->lineEdit(), QStringLiteral("考室起始编号"), NumberBox::RoundedInteger);
    cmbNj = combo("cmbNj");
    cmbNj->setEditable(true);

    grid = new BoundGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    // Rooms are neither added nor deleted in the grid. Their number changes through 应用 or an
    // import, which work on the exam as a whole.
    grid->model()->allowAddNew = false;
    grid->model()->allowDelete = false;
    grid->enterDirection = BoundGrid::EnterDirection::Right;
    grid->setSelectionMode(BoundGrid::SelectionMode::Extended);
    gridCaption = new QLabel(this);
    gridCaption->setObjectName(QStringLiteral("gridCaption"));
    gridCaption->setAlignment(Qt::AlignCenter);
    gridCaption->setStyleSheet(QStringLiteral("background: #dde4ee; border: 1px solid #a0a8b8; padding: 3px;"));

    CmdApplyKaoShiNums = button(this, "CmdApplyKaoShiNums", QStringLiteral("应用"));
    cmdTianChong = button(this, "cmdTianChong", QStringLiteral("填充"),
                          QStringLiteral("如果是双年级合编,您只要设定(主)年级所使用的考室"));
    CmdImport = button(this, "CmdImport", QStringLiteral("导入"));
    CmdOutPut = button(this, "CmdOutPut", QStringLiteral("导出"));
    cmdCal = button(this, "cmdCal", QStringLiteral("计算"), QStringLiteral("计算每个年级所需的总考室个数"));
    cmdhelp = button(this, "cmdhelp", QStringLiteral("帮助"));
    cmdQuit = button(this, "cmdQuit", QStringLiteral("返回"));
    lblHelp = new QLabel(QStringLiteral("如果是双年级考场合并,要指定主年级所占用的考室(考室的数目应该是两个年级考场总和),"
                                        "但不要指定从年级所占的考室,考场编排后,按班级分页的考场编排表可以通过主考场查看,"
                                        "也可以通过从年级查看,但其它编排表,是通过主年级查看的"),
                         this);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setWordWrap(true);
    lblHelp->setStyleSheet(QStringLiteral("color: #00007f;"));
    lblHelp->hide();
    Pro = new QProgressBar(this);
    Pro->setObjectName(QStringLiteral("Pro"));
    Pro->setRange(0, 100);
    Pro->hide();

    mnu_Shortcut = new QMenu(QStringLiteral("常用功能"), this);
    mnu_Shortcut->setObjectName(QStringLiteral("mnu_Shortcut"));
    mnu_Copy = mnu_Shortcut->addAction(QStringLiteral("复制数据"));
    mnu_Copy->setObjectName(QStringLiteral("mnu_Copy"));
    mnu_Paste = mnu_Shortcut->addAction(QStringLiteral("粘贴数据"));
    mnu_Paste->setObjectName(QStringLiteral("mnu_Paste"));

    // Layout: the exam on top, the grid, the settings and buttons at the right.
    auto *exam = new QHBoxLayout;
    // The first pair fixes the element type of the list, so the later braces can leave it out.
    for (auto [caption, box] : {std::pair{"学年", CmbYear}, {"学期", CmbXueqi}, {"考试类型", cmbTesttype}}) {
        exam->addWidget(new QLabel(QString::fromUtf8(caption), this));
        exam->addWidget(box);
    }
    exam->addStretch(1);
    auto *count = new QGroupBox(QStringLiteral("考室所需总数"), this);
    auto *countRow = new QHBoxLayout(count);
    countRow->addWidget(new QLabel(QStringLiteral("共需"), count));
    countRow->addWidget(CmbKaoShiNums);
    countRow->addWidget(new QLabel(QStringLiteral("个考室"), count));
    auto *start = new QGroupBox(QStringLiteral("考室编号"), this);
    auto *startRow = new QHBoxLayout(start);
    startRow->addWidget(new QLabel(QStringLiteral("从"), start));
    startRow->addWidget(CmbKaoShiStart);
    startRow->addWidget(new QLabel(QStringLiteral("开始"), start));
    auto *gradeBox = new QGroupBox(QStringLiteral("使用考室的年级"), this);
    auto *gradeRow = new QHBoxLayout(gradeBox);
    gradeRow->addWidget(cmbNj);
    auto *side = new QVBoxLayout;
    side->addWidget(count);
    side->addWidget(start);
    side->addWidget(CmdApplyKaoShiNums);
    side->addWidget(gradeBox);
    side->addWidget(cmdTianChong);
    side->addSpacing(8);
    for (QPushButton *b : {CmdImport, CmdOutPut, cmdCal, cmdhelp, cmdQuit})
        side->addWidget(b);
    side->addStretch(1);
    auto *body = new QHBoxLayout;
    auto *gridBox = new QVBoxLayout;
    gridBox->setSpacing(0);
    gridBox->addWidget(gridCaption);
    gridBox->addWidget(grid, 1);
    body->addLayout(gridBox, 1);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(exam);
    layout->addLayout(body, 1);
    layout->addWidget(lblHelp);
    layout->addWidget(Pro);

    // Shared by the three exam boxes. The grade box is not connected to it, so another grade does
    // not reload the grid or remake default rooms already held.
    const auto load = [this] {
        setGridCaption();
        loadKaoShiCanShu();
    };
    // activated fires for a choice by the user but not for an index or text set in code, so
    // filling the boxes in Form_Load() does not load the rooms several times over.
    connect(CmbYear, &QComboBox::activated, this, load);
    connect(CmbXueqi, &QComboBox::activated, this, load);
    connect(cmbTesttype, &QComboBox::activated, this, load);
    connect(CmdApplyKaoShiNums, &QPushButton::clicked, this, &frmKaoShiCanShu::CmdApplyKaoShiNums_Click);
    connect(cmdTianChong, &QPushButton::clicked, this, &frmKaoShiCanShu::cmdTianChong_Click);
    connect(CmdImport, &QPushButton::clicked, this, &frmKaoShiCanShu::CmdImport_Click);
    connect(CmdOutPut, &QPushButton::clicked, this, &frmKaoShiCanShu::CmdOutPut_Click);
    connect(cmdCal, &QPushButton::clicked, this, &frmKaoShiCanShu::cmdCal_Click);
    connect(cmdhelp, &QPushButton::clicked, this, &frmKaoShiCanShu::cmdhelp_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &frmKaoShiCanShu::cmdQuit_Click);
    connect(mnu_Copy, &QAction::triggered, this, &frmKaoShiCanShu::mnu_Copy_Click);
    connect(mnu_Paste, &QAction::triggered, this, &frmKaoShiCanShu::mnu_Paste_Click);
    connect(grid, &BoundGrid::cellMousePressed, this, [this](Qt::MouseButton b, const QPoint &at) {
        if (b == Qt::RightButton)
            mnu_Shortcut->popup(at);
    });
    // Until the user's rights are read, nothing is theirs.
    m_rights = std::make_shared<const WriteRights>(0, QString());
    Form_Load();
}

// Runs once, at the end of the constructor, when every control exists. An error in the setup is
// shown, and the caption and the rooms are still attempted afterwards.
void frmKaoShiCanShu::Form_Load()
{
    try {
        // Must come before guardRoomRows() below, which is handed this pointer; until then
        // m_rights is the empty set made in the constructor.
        m_rights = std::make_shared<const WriteRights>();
        ComboBoxAdapter years(CmbYear), semesters(CmbXueqi), types(cmbTesttype), grades(cmbNj);
        iniCmbYear(years);
        iniCmbXueqi(semesters);
        iniCmbTestt(types);
        // The exam the main window shows, where it shows one.
        if (frmmain *main = frmmain::instance()) {
            const std::pair<QComboBox *, QComboBox *> pairs[] = {
                {CmbYear, main->CmbYear}, {CmbXueqi, main->CmbXueqi}, {cmbTesttype, main->cmbTesttype}};
            // A blank box in the main window leaves the choice made by the filler above as it is.
            for (auto [ours, theirs] : pairs)
                if (!theirs->currentText().isEmpty()) {
                    ComboBoxAdapter box(ours);
                    box.setText(theirs->currentText());
                }
        }
        QVector<GridColumn> columns(4);
        const std::tuple<const char *, const char *, int> defs[] = {
            {"考场", "KaoShiName", 110}, {"排列方式", "KaoShiPaiLie", 140}, {"考室地点", "KaoShiDiDian", 170},
            {"使用考室的年级", "Grade", 110}};
        for (int i = 0; i < 4; ++i) {
            columns[i].caption = QString::fromUtf8(std::get<0>(defs[i]));
            columns[i].dataField = QString::fromLatin1(std::get<1>(defs[i]));
            columns[i].width = std::get<2>(defs[i]);
        }
        // The room name is fixed; layout, place and grade can be edited.
        columns[0].locked = true;
        // The grid shows the grade's name while the record keeps its code from 1 to 12.
        for (int code = 1; code <= 12; ++code)
            columns[3].valueItems.append({code, QString::fromUtf8(kGrades[code - 1])});
        grid->setColumns(columns);
        // A room of a grade outside the rights is locked; a commit asks
        // about the grade it has and the one it is given.
        guardRoomRows(*grid->model(), m_rights);
        // The capture copies the handler already in place before the assignment replaces it, so
        // the rights guard still runs, and runs first. Once it cancels, the layout must not be
        // touched.
        grid->model()->beforeUpdate = [this, guard = grid->model()->beforeUpdate](int row, bool &cancel) {
            if (guard) {
                guard(row, cancel);
                if (cancel)
                    return;
            }
            // An empty layout is the default one.
            const int col = grid->columnIndex(QStringLiteral("KaoShiPaiLie"));
            // Blanks alone count as empty too, so a row is not committed with a layout of spaces.
            if (grid->text(row, col).trimmed().isEmpty())
                grid->setValue(row, col, defaultKaoShiPaiLie());
        };
        // Checks a layout as soon as its cell is left, while the row is still being edited. A bad
        // one is cancelled with the reason; a good one is replaced by the text kaoShiPaiLieText()
        // makes of it, the same form a paste stores.
        grid->model()->beforeColUpdate = [this](int col, QVariant &value, bool &cancel) {
            // Null is let through here, and beforeUpdate puts the default layout in its place when
            // the row is committed.
            if (col != grid->columnIndex(QStringLiteral("KaoShiPaiLie")) || value.isNull())
                return;
            if (const QString why = layoutRefusal(*grid, grid->model()->editRow(), value.toString()); !why.isEmpty()) {
                cancel = true;
                msgInfo(why);
                return;
            }
            value = kaoShiPaiLieText(value.toString());
        };
        iniCmbGrade(grades);
        cmbNj->setCurrentIndex(-1);
        // 填充 starts with the grade the main window shows; without one, a
        // limited user's rooms are shown for the first grade he holds (the
        // default rooms of a grade outside his rights would be locked).
        cmbNj->setCurrentIndex(cmbNj->findText(mainExam().grade));
        // Reached with no selection when findText() returned -1. The loop stops at the first grade
        // the user holds; if he holds none, the box stays without one and default rooms get grade
        // code 0.
        if (const WriteRights rights; cmbNj->currentIndex() < 0 && !rights.all())
            for (int i = 0; i < cmbNj->count(); ++i)
                if (rights.grade(cmbNj->itemText(i))) {
                    cmbNj->setCurrentIndex(i);
                    break;
                }
    } catch (const AppError &e) {
        showError(e);
    }
    setGridCaption();
    loadKaoShiCanShu();
}

// The three parts are joined without a separator; captions and messages use the result, queries
// take the parts singly.
QString frmKaoShiCanShu::examText() const
{
    return CmbYear->currentText() + CmbXueqi->currentText() + cmbTesttype->currentText();
}

void frmKaoShiCanShu::setGridCaption()
{
    gridCaption->setText(examText() + QStringLiteral("--考室参数"));
}

// Shows the rooms of the chosen exam. Stored rooms set the two number boxes; without stored rooms
// it is the other way round, and the number boxes decide which default rooms are held and shown.
void frmKaoShiCanShu::loadKaoShiCanShu()
{
    const QString year = CmbYear->currentText(), xueqi = CmbXueqi->currentText(), testt = cmbTesttype->currentText();
    if (year.isEmpty() || xueqi.isEmpty() || testt.isEmpty())
        return;
    try {
        // The open row belongs to the exam shown so far, so it is committed before settle() deals
        // with that exam's held rooms, and both come before anything of the new exam is read.
        grid->commit();
        m_defaults.settle();
        const ExamRooms rooms = readExamRooms(year, xueqi, testt);
        if (rooms.count > 0) {
            CmbKaoShiNums->setEditText(QString::number(rooms.count));
            // Without a first index the start box keeps what it had.
            if (rooms.firstIndex)
                CmbKaoShiStart->setEditText(QString::number(*rooms.firstIndex));
        } else {
            // An empty result means the box holds no usable number. The user is told, no defaults
            // are held, and the grid is still bound below. A count of 0 or less also holds none,
            // but without a message.
            const std::optional<double> n = numberBoxValue(CmbKaoShiNums->lineEdit());
            const std::optional<double> s = numberBoxValue(CmbKaoShiStart->lineEdit());
            if (!n)
                msgInfo(QStringLiteral("考室个数必须是整数!"));
            else if (!s)
                msgInfo(QStringLiteral("考室起始编号必须是整数!"));
            else if (*n > 0) {
                // The rooms are the grade's the dialog shows, as 填充 would make them.
                const QString grade = cmbNj->currentText();
                const qint32 gcode = grade.isEmpty() ? 0 : getGcode(grade);
                // Shown, not stored: another copy sees no rooms until the user
                // confirms, so leaving takes nothing it may already use.
                m_defaults.hold(
                    [year, xueqi, testt, n = qint32(*n), s = qint32(*s), gcode] {
                        // Checked again when the action runs: rooms may have been stored for the
                        // exam since the defaults were shown, and a second set must not be added
                        // to them.
                        if (readExamRooms(year, xueqi, testt).count == 0)
                            createDefaultRooms(year, xueqi, testt, n, s, gcode);
                    },
                    {QStringLiteral("Year"), QStringLiteral("XueQi"), QStringLiteral("TestT"),
                     QStringLiteral("index")});
            }
        }
        // rowid settles the order of rooms with the same index, so they do not change places
        // between two loads.
        auto shown = std::make_shared<Recordset>(gDB,
                                                 QStringLiteral("SELECT * FROM [tKaoShiCanShu] WHERE [Year]=? AND "
                                                                "[XueQi]=? AND [TestT]=? ORDER BY [index],rowid"),
                                                 QVariantList{year, xueqi, testt});
        // Must precede setRecordset(), so that the grid is bound to a set that already contains
        // the held rooms.
        m_defaults.showIn(*shown);
        grid->setRecordset(shown, true);
    } catch (const AppError &e) {
        showError(e, QStringLiteral("考室参数没有读出："));
    }
}

namespace {

// The exam's rooms serve every grade: a change to them must be the user's
// for each grade whose rooms it changes and for the grade it gives them.
bool roomsWritable(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    const WriteRights rights;
    if (rights.all())
        return true;
    QStringList grades;
    if (!grade.isEmpty())
        grades << grade;
    // If the present grades cannot be read the answer is no, since it is unknown whose rooms would
    // change.
    try {
        grades << roomGrades(year, xueqi, testt);
    } catch (const DbError &e) {
        showError(e);
        return false;
    }
    return rights.checkAll(grades);
}

} // namespace

// Gives the exam a new number of rooms and a new first number. The checks run from cheap to
// costly: the boxes, the number range, the rights, then the question about deleting everything;
// nothing is stored by the count change until all of them have passed.
void frmKaoShiCanShu::CmdApplyKaoShiNums_Click()
{
    const QString year = CmbYear->currentText(), xueqi = CmbXueqi->currentText(), testt = cmbTesttype->currentText();
    if (year.isEmpty() || xueqi.isEmpty() || testt.isEmpty())
        return;
    // A count that is no whole number must not be read as 0: that deletes
    // every room of the exam.
    if (!takeFilledNumberBox(CmbKaoShiNums->lineEdit()) || !takeFilledNumberBox(CmbKaoShiStart->lineEdit()))
        return;
    const std::optional<qint32> count = qint32(numberBoxValue(CmbKaoShiNums->lineEdit()).value_or(0));
    const std::optional<qint32> first = qint32(numberBoxValue(CmbKaoShiStart->lineEdit()).value_or(0));
    // Every room the count leads to must be a number an admission number
    // and the by-room score entry can carry.
    const auto refuse = [](QComboBox *box, const QString &why) {
        box->setFocus();
        box->lineEdit()->selectAll();
        msgInfo(why);
    };
    if (const QString why = roomNumberProblem(*first); !why.isEmpty()) {
        refuse(CmbKaoShiStart, QStringLiteral("“考室起始编号”填的是%1：%2，请重新输入!").arg(*first).arg(why));
        return;
    }
    // Only the last number needs checking besides the first: from 5, a count of 10 ends at 5 + 10
    // - 1 = 14. The sum is made in double, and in qint64 for the message, because two large qint32
    // values would overflow. A count of 0 or less has no last room and is handled further down.
    if (*count > 0)
        if (const QString why = roomNumberProblem(double(*first) + *count - 1); !why.isEmpty()) {
            refuse(CmbKaoShiNums, QStringLiteral("“考室所需总数”填的是%1，从%2起编号会到%3：%4，请重新输入!")
                                      .arg(*count)
                                      .arg(*first)
                                      .arg(qint64(*first) + *count - 1)
                                      .arg(why));
            return;
        }
    grid->commit();
    if (!roomsWritable(year, xueqi, testt, cmbNj->currentText()))
        return;
    try {
        // One stray "-" must not take every room without a word.
        if (*count <= 0) {
            // The question is asked only when there are stored rooms to lose, and it names how
            // many.
            const int rooms = readExamRooms(year, xueqi, testt).count;
            if (rooms > 0
                && !msgYesNo(QStringLiteral("考室个数为%1，应用后将删除%2的全部%3个考室(连同其排列方式和考室地点)。\r\n"
                                            "您确定要删除这些考室吗?")
                                 .arg(*count)
                                 .arg(examText())
                                 .arg(rooms),
                             MsgIcon::Question))
                return;
        }
        const QString grade = cmbNj->currentText();
        // Storing the held defaults and changing the count belong together: the count is applied
        // to rooms that must exist by then, and an error in either skips the commit of both.
        Transaction unit(gDB);
        m_defaults.store();
        const bool applied =
            applyKaoShiNums(year, xueqi, testt, *count, *first, grade.isEmpty() ? 0 : getGcode(grade));
        unit.commit();
        // The commit above is also made when nothing was applied. A count of 0 or less that found
        // no rooms needs no message.
        if (!applied && *count > 0)
            msgInfo(QStringLiteral("%1没有考室，考室个数没有改变。\r\n请重新选择考试后再应用。")
                        .arg(examText()));
    } catch (const AppError &e) {
        showError(e, QStringLiteral("考室个数没有改变："));
    }
    // Reached after an error as well, so the grid shows what is really stored.
    grid->refresh();
}

// Gives all rooms of the exam the grade in the box. The rights are checked before the question, so
// a user who may not do it is not asked to confirm it.
void frmKaoShiCanShu::cmdTianChong_Click()
{
    const QString grade = cmbNj->currentText();
    if (grade.isEmpty())
        return;
    grid->commit();
    if (!roomsWritable(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(), grade))
        return;
    if (!msgYesNo(QStringLiteral("您确定要填充所有记录吗?")))
        return;
    try {
        Transaction unit(gDB);
        // Held default rooms are not yet in the table, so they are stored first or the fill would
        // miss them.
        m_defaults.store();
        fillRoomGrade(CmbYear->currentText(), CmbXueqi->currentText(), cmbTesttype->currentText(), getGcode(grade));
        unit.commit();
    } catch (const AppError &e) {
        showError(e, QStringLiteral("考室的年级没有填充："));
    }
    grid->refresh();
}

void frmKaoShiCanShu::cmdCal_Click()
{
    // exec() blocks until the dialog is closed, so it can live on the stack; the rooms shown here
    // are not reloaded afterwards.
    frmCalKSNums dialog(this);
    dialog.exec();
}

// Replaces the exam's rooms from a workbook. The open row is committed first so that no half-typed
// edit is left to land on the imported rooms.
void frmKaoShiCanShu::CmdImport_Click()
{
    const QString year = CmbYear->currentText(), xueqi = CmbXueqi->currentText(), testt = cmbTesttype->currentText();
    grid->commit();
    // The rooms stored are replaced; the file's grades are asked about as it is read.
    if (!roomsWritable(year, xueqi, testt, QString()))
        return;
    const WorkbookImportTexts texts{QStringLiteral("考室参数表"),
                                    QStringLiteral("您确定要导入[考室参数表]的数据(数据库中的信息将被覆盖)?"),
                                    QStringLiteral("考室参数表"), QStringLiteral("成功导入 [考室参数表] 数据!"), QStringLiteral("打开Excel文件")};
    // The callbacks hold the locals of this method by reference, so they must have finished when
    // it returns.
    runWorkbookImport(
        texts,
        [&](const QString &path, const QString &sheet, const Progress &p) {
            Transaction unit(gDB);
            m_defaults.store();
            auto imported = importKaoShiCanShuFromExcel(year, xueqi, testt, path, sheet, p);
            // A result that tests false leaves without a commit, so the defaults stored just above
            // are not kept either.
            if (imported)
                unit.commit();
            return imported;
        },
        progressOf(Pro), this, [this] { grid->refresh(); });
}

void frmKaoShiCanShu::CmdOutPut_Click()
{
    const QString year = CmbYear->currentText(), xueqi = CmbXueqi->currentText(), testt = cmbTesttype->currentText();
    // The export is given the exam and not the grid, so a row still being edited has to be
    // committed to be part of it.
    grid->commit();
    runWorkbookExport(
        QStringLiteral("考室参数表"),
        [&](const QString &path, const Progress &p) { exportKaoShiCanShuToExcel(path, year, xueqi, testt, p); },
        progressOf(Pro));
}

void frmKaoShiCanShu::cmdhelp_Click()
{
    // The button's caption is the only record of whether the help is open; a new wording has to be
    // changed in both places here and in the constructor.
    const bool show = cmdhelp->text() == QStringLiteral("帮助");
    lblHelp->setVisible(show);
    cmdhelp->setText(show ? QStringLiteral("隐藏") : QStringLiteral("帮助"));
}

void frmKaoShiCanShu::cmdQuit_Click()
{
    // close() leads through QDialog's reject() to done(), the same way as Escape or the window's
    // close button, so the last edit is dealt with in one place.
    close();
}

// The common end of every way out. The order matters: first the row being edited, then the held
// defaults it may belong to.
void frmKaoShiCanShu::done(int result)
{
    // A row the file refuses keeps the dialog open, as typed.
    if (!grid->leave())
        return;
    // Unlike a refused row, a failure here is only reported and the dialog still closes; otherwise
    // a lasting database error would keep the user in it.
    try {
        m_defaults.settle();
    } catch (const AppError &e) {
        showError(e, QStringLiteral("考室参数没有保存："));
    }
    QDialog::done(result);
}

void frmKaoShiCanShu::mnu_Copy_Click()
{
    // Stored values: the grade column gives the code.
    copyGridSelection(*grid);
}

// Pastes the clipboard under the rules for rooms with the layout check added in front. Refusals
// are gathered during the paste and reported together at the end, not one message for each cell.
void frmKaoShiCanShu::mnu_Paste_Click()
{
    // A value a field refuses leaves that field alone; so does a cell of a
    // room, or a grade, outside the rights, and the user is told.
    const auto left = std::make_shared<RightsLeftAlone>();
    PasteRules rules = roomPasteRules(*grid->model(), m_rights, left);
    // Shared because the rule object is copied into the paste call; a list captured by value would
    // fill up in the copy and stay empty here.
    const auto badLayouts = std::make_shared<QStringList>();
    // The earlier rule is captured before it is overwritten, and an empty one allows the cell. The
    // layout is tested first, so a bad layout in a room outside the rights is reported as a bad
    // layout and not counted by the rights rule.
    rules.allowed = [this, rights = rules.allowed, badLayouts](int row, int col, const QString &text) {
        if (col == grid->columnIndex(QStringLiteral("KaoShiPaiLie")))
            if (const QString why = layoutRefusal(*grid, row, text); !why.isEmpty()) {
                *badLayouts << why;
                return false;
            }
        return !rights || rights(row, col, text);
    };
    // Layouts get the same form as when typed; other columns are converted according to their
    // field's definition.
    rules.stored = [this](int col, const QString &text) {
        if (col == grid->columnIndex(QStringLiteral("KaoShiPaiLie")))
            return QVariant(kaoShiPaiLieText(text));
        return RecordsetModel::toStored(grid->model()->fieldDefOf(col), text);
    };
    // When the paste as a whole did not take place, the collected refusals are dropped without a
    // message.
    if (!pasteGridSelection(*grid, gDB, {getClipboardCell, rules, QStringLiteral("数据没有粘贴：")}))
        return;
    if (left->count > 0)
        msgError(left->message());
    if (!badLayouts->isEmpty())
        msgError(badLayouts->join(QLatin1Char('\n')));
}
