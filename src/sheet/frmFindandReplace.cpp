/*
 * Finds a value in one chosen column of the score grid and replaces it in the current row or in
 * all stored rows. The three find buttons share search, which differs only in where it starts and
 * which way it goes, and makes the hit the current cell. The replace buttons check the replacement
 * first and then hand the cell writes to the main window, whose count of written cells decides the
 * closing message. Finding is looser than replacing: text is found in either letter case, but only
 * an exactly equal cell is replaced.
 */
#include "frmFindandReplace.h"
#include "ScoreGridWrites.h"
#include "ScoreRules.h"
#include "frmmain.h"

#include "core/ScoreText.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used only for refusing an empty replacement. 姓名 is in this set but is let through there, so the
// refusal covers 班级, 编号 and 座号.
bool isRosterCaption(const QString &caption)
{
    return caption == QStringLiteral("姓名") || caption == QStringLiteral("班级") || caption == QStringLiteral("编号")
        || caption == QStringLiteral("座号");
}

// A class, number or seat is never replaced by nothing; an emptied name goes
// to the grid's writer, which keeps the name in the words of every door.
QString emptyReplacementRefusal(const QString &caption, const QString &replacement)
{
    if (!replacement.isEmpty() || !isRosterCaption(caption) || caption == QStringLiteral("姓名"))
        return QString();
    return QStringLiteral("没有替换：%1不能替换为空，请您输入替换内容!").arg(caption);
}

} // namespace

frmFindandReplace::frmFindandReplace(frmmain &window, QWidget *parent) : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("frmFindandReplace"));
    setWindowTitle(QStringLiteral("查找替换"));

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    cmbFindField = new QComboBox(this);
    cmbFindField->setObjectName(QStringLiteral("cmbFindField"));
    cmbFangxiang = new QComboBox(this);
    cmbFangxiang->setObjectName(QStringLiteral("cmbFangxiang"));

    auto *form = new QGridLayout;
    const std::pair<const char *, QWidget *> rows[] = {
        {"查找内容:", txtFind}, {"替换内容:", txtReplace}, {"搜索字段:", cmbFindField}, {"搜索方向:", cmbFangxiang}};
    int r = 0;
    for (const auto &[label, box] : rows) {
        form->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        form->addWidget(box, r, 1);
        ++r;
    }

    auto *buttons = new ButtonRow(this, Qt::Vertical);
    cmdFindFirst = buttons->add(QStringLiteral("查找第一个"));
    cmdFindLast = buttons->add(QStringLiteral("查找最后一个"));
    cmdFindNext = buttons->add(QStringLiteral("查找下一个"));
    cmdReplace = buttons->add(QStringLiteral("替换"));
    cmdReplaceall = buttons->add(QStringLiteral("替换全部"));
    cmdhelp = buttons->add(QStringLiteral("帮助"));
    cmdhelp->setToolTip(QStringLiteral("显示或隐藏帮助"));
    cmdQuit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    for (auto [b, name] : {std::pair{cmdFindFirst, "cmdFindFirst"}, {cmdFindLast, "cmdFindLast"},
                           {cmdFindNext, "cmdFindNext"}, {cmdReplace, "cmdReplace"},
                           {cmdReplaceall, "cmdReplaceall"}, {cmdhelp, "cmdhelp"}, {cmdQuit, "cmdQuit"}}) {
        b->setObjectName(QString::fromLatin1(name));
        // Enter in the find box is 查找第一个, not whichever button is default.
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    fraHint = new QGroupBox(this);
    fraHint->setObjectName(QStringLiteral("fraHint"));
    auto *hint = new QLabel(QStringLiteral("班级、座号、科目成绩的替换内容需要数字(输入数字最好关掉中文输入法或使用半角中文输入法),不允许输入汉字"),
                            fraHint);
    hint->setWordWrap(true);
    (new QVBoxLayout(fraHint))->addWidget(hint);
    // Hidden at the start; cmdhelp_Click turns it on and off.
    fraHint->hide();

    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(fraHint);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);
    resize(420, 280);

    // Captions of the shown columns, in column order.
    BoundGrid *grid = m_window.grid;
    // The list is taken once, when the dialog is built, so columns shown or hidden afterwards do
    // not change it.
    for (int i = 0; i < grid->columnCount(); ++i)
        if (grid->column(i).visible)
            cmbFindField->addItem(grid->column(i).caption);
    if (cmbFindField->count() > 0)
        cmbFindField->setCurrentIndex(0);
    // search compares the current text with 向下 to tell the direction, so a changed wording here
    // must be changed there too.
    cmbFangxiang->addItems({QStringLiteral("向下"), QStringLiteral("向上")});
    cmbFangxiang->setCurrentIndex(0);

    connect(txtFind, &QLineEdit::returnPressed, this, &frmFindandReplace::cmdFindFirst_Click);
    connect(cmdFindFirst, &QPushButton::clicked, this, &frmFindandReplace::cmdFindFirst_Click);
    connect(cmdFindLast, &QPushButton::clicked, this, &frmFindandReplace::cmdFindLast_Click);
    connect(cmdFindNext, &QPushButton::clicked, this, &frmFindandReplace::cmdFindNext_Click);
    connect(cmdReplace, &QPushButton::clicked, this, &frmFindandReplace::cmdReplace_Click);
    connect(cmdReplaceall, &QPushButton::clicked, this, &frmFindandReplace::cmdReplaceall_Click);
    connect(cmdhelp, &QPushButton::clicked, this, &frmFindandReplace::cmdhelp_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
}

// Turns the chosen caption into the field name that columnIndex expects. 编号 and 座号 both give num,
// while a caption outside the table, such as a subject's, is returned unchanged and serves as its
// own field name.
QString frmFindandReplace::getFindField() const
{
    static const QHash<QString, QString> fields = {
        {QStringLiteral("班级"), QStringLiteral("cls")},     {QStringLiteral("编号"), QStringLiteral("num")},
        {QStringLiteral("座号"), QStringLiteral("num")},     {QStringLiteral("报名号"), QStringLiteral("bmh")},
        {QStringLiteral("学籍号"), QStringLiteral("stcode")}, {QStringLiteral("准考号"), QStringLiteral("zkh")},
        {QStringLiteral("姓名"), QStringLiteral("stname")},  {QStringLiteral("性别"), QStringLiteral("stsex")},
        {QStringLiteral("文理科"), QStringLiteral("like")},  {QStringLiteral("类别来源"), QStringLiteral("stfrom")}};
    const QString caption = cmbFindField->currentText();
    return fields.value(caption, caption);
}

// Decides whether search compares numbers or text and whether a replacement is read as an integer.
// Subject columns are not counted here: they are searched as text, though takeReplacement still
// checks them as numbers.
bool frmFindandReplace::isNumericCaption() const
{
    const QString c = cmbFindField->currentText();
    return c == QStringLiteral("班级") || c == QStringLiteral("编号") || c == QStringLiteral("座号");
}

// For a numeric caption the target is turned into a number first and scoreMatches decides. In the
// other columns an empty cell never matches.
bool frmFindandReplace::matches(int row, int column, const QString &target) const
{
    const QString text = m_window.grid->text(row, column);
    if (isNumericCaption())
        return scoreMatches(text, scoreValue(target));
    // The whole field, Latin letters in either case.
    return !text.isEmpty() && text.compare(target, Qt::CaseInsensitive) == 0;
}

// Looks through the stored rows from the top, the bottom or the current row, and stops at the
// first hit. A search that reaches the end does not wrap round.
void frmFindandReplace::search(From from)
{
    const QString typed = txtFind->text();
    // Blanks alone are no value to look for either.
    if (typed.trimmed().isEmpty()) {
        msgInfo(QStringLiteral("请您输入查找内容!谢谢!"));
        return;
    }
    const QString field = getFindField();
    // Only the search from the top drops outer blanks. In a text column the other two compare the
    // text as typed, blanks included.
    const QString target = from == From::Top ? typed.trimmed() : typed;
    // The value and the field are recorded before the column is looked up, so they hold the latest
    // request even when nothing is found.
    if (isNumericCaption())
        gvarFindValue = scoreValue(typed);
    else
        gvarFindValue = target;
    gstrFindField = field;

    BoundGrid *grid = m_window.grid;
    const int column = grid->columnIndex(field);
    const int rows = grid->model()->storedRowCount();
    int found = -1;
    // A field without a column leaves found at -1 and ends in the not-found message.
    if (column >= 0) {
        if (from == From::Top) {
            for (int r = 0; r < rows && found < 0; ++r)
                if (matches(r, column, target))
                    found = r;
        } else if (from == From::Bottom) {
            for (int r = rows - 1; r >= 0 && found < 0; --r)
                if (matches(r, column, target))
                    found = r;
        } else {
            const bool down = cmbFangxiang->currentText() == QStringLiteral("向下");
            // The current row itself is skipped, so repeated clicks move on. With 10 rows and row
            // 4 current, down tries 5 to 9 and up tries 3 to 0. With no current row (-1), down
            // starts at 0 and up tries nothing; a current row beyond the stored ones makes up
            // start at 9.
            const int current = grid->currentRow();
            if (down) {
                for (int r = std::max(current + 1, 0); r < rows && found < 0; ++r)
                    if (matches(r, column, target))
                        found = r;
            } else {
                for (int r = std::min(current, rows) - 1; r >= 0 && found < 0; --r)
                    if (matches(r, column, target))
                        found = r;
            }
        }
    }
    const QString caption = cmbFindField->currentText();
    if (found >= 0) {
        // Making the hit current is what links the buttons: the next search starts from this row,
        // and cmdReplace_Click works on it.
        grid->setCurrentCell(found, column);
        grid->view()->scrollTo(grid->model()->index(found, column));
        msgInfo(QStringLiteral("已经找到:") + caption + QStringLiteral("＝【") + typed + QStringLiteral("】的成绩记录."));
    } else {
        msgError(QStringLiteral("未找到:") + caption + QStringLiteral("＝【") + typed
                 + QStringLiteral("】的成绩记录. 请试其他字段或其他方向.谢谢!"));
    }
}

void frmFindandReplace::cmdFindFirst_Click()
{
    search(From::Top);
}

void frmFindandReplace::cmdFindLast_Click()
{
    search(From::Bottom);
}

void frmFindandReplace::cmdFindNext_Click()
{
    search(From::Current);
}

// Works on the current row in the column chosen in the box, whichever column the cursor is in. It
// neither searches nor moves on to the next hit. A cell holding Ab can be found with ab, but is
// left as it is here because the comparison is exact.
void frmFindandReplace::cmdReplace_Click()
{
    const QString find = txtFind->text();
    const QString caption = cmbFindField->currentText();
    const QString replacement = txtReplace->text();
    BoundGrid *grid = m_window.grid;
    const int column = grid->columnIndex(getFindField());
    const int row = grid->currentRow();
    if (find.trimmed().isEmpty()) {
        msgInfo(QStringLiteral("请您输入查找内容!谢谢!"));
        return;
    }
    // takeReplacement stands last because it may show a message and move the focus; it is asked
    // only once there is a cell to write.
    if (column < 0 || row < 0 || row >= grid->model()->storedRowCount() || !takeReplacement())
        return;
    // Only a cell that holds the find text exactly.
    if (grid->text(row, column) != find)
        return;
    // takeReplacement lets an empty text pass, so emptiness is judged here, by caption.
    if (const QString why = emptyReplacementRefusal(caption, replacement); !why.isEmpty()) {
        msgInfo(why);
        return;
    }
    m_window.writeGridCells(
        {{row, column, replacement}},
        [&](int written) {
            return written > 0 ? QStringLiteral("字段[") + caption + QStringLiteral("]的当前值被替代为:\"")
                                     + replacement + QStringLiteral("\"")
                               : QStringLiteral("没有替换任何单元格。");
        },
        true);
}

// Gathers the exactly equal cells of the chosen column over all stored rows, then writes them in
// one call. The find text is compared as typed, so outer blanks count.
void frmFindandReplace::cmdReplaceall_Click()
{
    const QString find = txtFind->text();
    if (find.trimmed().isEmpty()) {
        msgInfo(QStringLiteral("请您输入查找内容!谢谢!"));
        return;
    }
    BoundGrid *grid = m_window.grid;
    const int rows = grid->model()->storedRowCount();
    if (rows == 0 || !takeReplacement())
        return;
    // Runs before the cells are compared, and only once takeReplacement has accepted the text.
    grid->commit();
    const QString caption = cmbFindField->currentText();
    const QString replacement = txtReplace->text();
    if (const QString why = emptyReplacementRefusal(caption, replacement); !why.isEmpty()) {
        msgInfo(why);
        return;
    }
    const int column = grid->columnIndex(getFindField());
    // The list is completed before anything is written, so no write can affect which cells match.
    // An unknown column leaves it empty and gives the same message as no match.
    QList<GridCellWrite> writes;
    if (column >= 0)
        for (int r = 0; r < rows; ++r)
            if (grid->text(r, column) == find)
                writes.append({r, column, replacement});
    if (writes.isEmpty()) {
        msgInfo(QStringLiteral("没有替换,请您检查查找内容有没准确!"));
        return;
    }
    // The message reports the count the writer hands back, not the length of the list: if 3 cells
    // were asked for and 2 written, it says 2.
    m_window.writeGridCells(
        writes,
        [&](int written) {
            return written > 0 ? QStringLiteral("字段[") + caption + QStringLiteral("]有") + QString::number(written)
                                     + QStringLiteral("个单元被替换.谢谢!")
                               : QStringLiteral("没有替换任何单元格。");
        },
        true, QStringLiteral("没有替换"));
}

void frmFindandReplace::cmdhelp_Click()
{
    // isHidden tells whether the box itself was hidden, whereas isVisible would also depend on the
    // dialog being on screen. The button's text names what the next click does.
    const bool show = fraHint->isHidden();
    fraHint->setVisible(show);
    cmdhelp->setText(show ? QStringLiteral("隐藏") : QStringLiteral("帮助"));
}

bool frmFindandReplace::takeReplacement()
{
    const QString t = txtReplace->text();
    const int column = m_window.grid->columnIndex(getFindField());
    if (t.isEmpty() || !(isNumericCaption() || column >= ScoreCol::FirstSubject))
        return true;
    const NumberReading r = readNumberText(t, QStringLiteral("替换内容"),
                                           isNumericCaption() ? NumberBox::Integer : NumberBox::Decimal,
                                           NumberBox::Unsigned);
    // Only a refused reading stops the replacement. The reading serves as a check alone: the
    // callers write the text of the box, not a number taken from it.
    if (r.state != NumberReading::Refused)
        return true;
    msgInfo(r.why);
    // With the focus back and the whole text selected, typing replaces the refused entry at once.
    txtReplace->setFocus();
    txtReplace->selectAll();
    return false;
}
