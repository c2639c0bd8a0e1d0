/*
 * Runs the dialog that fills one column of the main window's score grid with an arithmetic
 * sequence or with one repeated value. The constructor builds the controls and iniAutoFillForm
 * sets them from the grid's visible columns, its selection and its row count. On OK, doAutoFill
 * reads the boxes, settles the rows from the selected block or the typed range, computes every
 * value and hands the cells to the main window in one call. The dialog writes nothing to the grid
 * itself, and a refusal on the way leaves the cells as they were.
 */
#include "frmAutoTianChong.h"
#include "ScoreGridWrites.h"
#include "frmmain.h"

#include "core/ScoreText.h"
#include "platform/ui/DialogKit.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

frmAutoTianChong::frmAutoTianChong(frmmain &window, QWidget *parent) : QDialog(parent), m_window(window)
{
    setObjectName(QStringLiteral("frmAutoTianChong"));
    setWindowTitle(QStringLiteral("数据自动填充(等差数列)"));

    Label1 = new QLabel(QStringLiteral("当前列为:"), this);
    cmbFlds = new QComboBox(this);
    cmbFlds->setObjectName(QStringLiteral("cmbFlds"));

    auto *frame1 = new QGroupBox(this);
    // Radio buttons with the same parent exclude each other, so both must stay in frame1.
    Option[0] = new QRadioButton(QStringLiteral("等差数列"), frame1);
    Option[1] = new QRadioButton(QStringLiteral("同值填充"), frame1);
    lblStartRow = new QLabel(QStringLiteral("起始行:"), frame1);
    txtStartRow = new QLineEdit(frame1);
    lblEndRow = new QLabel(QStringLiteral("终止行:"), frame1);
    txtEndRow = new QLineEdit(frame1);
    lblstartvalue = new QLabel(QStringLiteral("起始值:"), frame1);
    txtStartValue = new QLineEdit(frame1);
    lblJianGe = new QLabel(QStringLiteral("步长值:"), frame1);
    txtJianGe = new QLineEdit(frame1);
    txtStartRow->setObjectName(QStringLiteral("txtStartRow"));
    txtEndRow->setObjectName(QStringLiteral("txtEndRow"));
    txtStartValue->setObjectName(QStringLiteral("txtStartValue"));
    txtJianGe->setObjectName(QStringLiteral("txtJianGe"));
    auto *grid1 = new QGridLayout(frame1);
    grid1->addWidget(Option[0], 0, 0, 1, 2);
    grid1->addWidget(Option[1], 0, 2, 1, 2);
    grid1->addWidget(lblStartRow, 1, 0);
    grid1->addWidget(txtStartRow, 1, 1);
    grid1->addWidget(lblEndRow, 1, 2);
    grid1->addWidget(txtEndRow, 1, 3);
    grid1->addWidget(lblstartvalue, 2, 0);
    grid1->addWidget(txtStartValue, 2, 1);
    grid1->addWidget(lblJianGe, 2, 2);
    grid1->addWidget(txtJianGe, 2, 3);

    Frame2 = new QGroupBox(QStringLiteral("填充方式选择"), this);
    checkTihuan = new QCheckBox(QStringLiteral("替换已有数据"), Frame2);
    checkTihuan->setObjectName(QStringLiteral("checkTihuan"));
    checkTCSelected = new QCheckBox(QStringLiteral("填充选定区域"), Frame2);
    checkTCSelected->setObjectName(QStringLiteral("checkTCSelected"));
    auto *frame2Layout = new QHBoxLayout(Frame2);
    frame2Layout->addWidget(checkTihuan);
    frame2Layout->addWidget(checkTCSelected);

    auto *buttons = new ButtonRow(this, Qt::Vertical);
    cmdOK = buttons->add(QStringLiteral("填充"), ButtonRow::Default);
    cmdReset = buttons->add(QStringLiteral("复位"));
    cmdReset->setToolTip(QStringLiteral("获得当前成绩表的最大行数"));
    cmdhelp = buttons->add(QStringLiteral("帮助"));
    cmdhelp->setToolTip(QStringLiteral("显示或隐藏帮助"));
    CmdQuit = buttons->add(QStringLiteral("返回"), ButtonRow::Cancel);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdReset->setObjectName(QStringLiteral("cmdReset"));
    cmdhelp->setObjectName(QStringLiteral("cmdhelp"));
    CmdQuit->setObjectName(QStringLiteral("CmdQuit"));

    fraHelp = new QGroupBox(QStringLiteral("使用说明"), this);
    Label6 = new QLabel(QStringLiteral("1.如果您尚未在成绩编辑界面选定区域,那么系统将按您输入的起始行和终止行来填充数据"), fraHelp);
    Label7 = new QLabel(
        QStringLiteral("2.如果您在成绩编辑界面选定区域,而且您确定要填充选定区域,那么系统将填充您指定的当前列的选定区域"), fraHelp);
    Label6->setWordWrap(true);
    Label7->setWordWrap(true);
    auto *helpLayout = new QVBoxLayout(fraHelp);
    helpLayout->addWidget(Label6);
    helpLayout->addWidget(Label7);
    // Hidden from the start, so the first click on the help button shows it.
    fraHelp->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(cmbFlds, 1);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(frame1);
    left->addWidget(Frame2);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(buttons);
    right->addWidget(fraHelp);
    right->addStretch(1);
    // The help labels wrap, so without a limit the help could claim much of the dialog's width.
    fraHelp->setMaximumWidth(220);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(Option[0], &QRadioButton::clicked, this, [this] { Option_Click(0); });
    connect(Option[1], &QRadioButton::clicked, this, [this] { Option_Click(1); });
    // activated comes from the user's choice alone, so setCurrentIndex in iniAutoFillForm does not
    // clear the value boxes. Choosing the same column again does clear them.
    connect(cmbFlds, &QComboBox::activated, this, &frmAutoTianChong::cmbFlds_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmAutoTianChong::CmdOK_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmAutoTianChong::cmdReset_Click);
    connect(cmdhelp, &QPushButton::clicked, this, &frmAutoTianChong::cmdhelp_Click);
    connect(CmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    // The rows are number boxes; the values are read whole when the fill
    // starts, since a text column takes any text.
    // A fraction of a row number rounds half to even, 2.6 to 3.
    makeNumberBox(txtStartRow, QStringLiteral("起始行"), NumberBox::RoundedInteger);
    makeNumberBox(txtEndRow, QStringLiteral("终止行"), NumberBox::RoundedInteger);

    // Must come last, since it sets controls that are created above.
    iniAutoFillForm();
}

// Sets the whole form from the grid's present state. The column list, m_n and the state of the
// block checkbox are taken here, once, when the dialog is built.
void frmAutoTianChong::iniAutoFillForm()
{
    BoundGrid *grid = m_window.grid;
    cmbFlds->clear();
    m_columns.clear();
    for (int i = 0; i < grid->columnCount(); ++i) {
        if (!grid->column(i).visible)
            continue;
        cmbFlds->addItem(grid->column(i).caption);
        // Keeps the grid column behind each list item, as hidden columns shift the numbers: with
        // column 1 of 0 to 2 hidden, item 1 stands for column 2.
        m_columns << i;
    }
    const frmmain::ToolBlock block = selectedBlock();
    // The first column of a selected block wins over the cursor's column.
    const int preselect = !block.isEmpty() ? block.columns.first() : grid->currentColumn();
    cmbFlds->setCurrentIndex(-1);
    if (preselect >= 0 && preselect < grid->columnCount()) {
        const int item = int(m_columns.indexOf(preselect));
        // A hidden column is not in the list; the first item is chosen instead.
        cmbFlds->setCurrentIndex(item >= 0 ? item : 0);
    }
    // At least 1, so that an empty table still shows the range 1 to 1. doAutoFill compares with
    // the real row count and then finds no row to fill.
    m_n = std::max(1, grid->model()->storedRowCount());
    cmdReset_Click();
    Option[0]->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to set m_sequence, the
    // labels and the title.
    Option_Click(0);
    checkTihuan->setChecked(true);
    checkTCSelected->setChecked(!block.isEmpty());
    // Without a block the checkbox is off and locked, which leaves the typed rows as the way to
    // fill.
    checkTCSelected->setEnabled(!block.isEmpty());
}

frmmain::ToolBlock frmAutoTianChong::selectedBlock() const
{
    // A click leaves its one cell selected: that is where the cursor is, not
    // a block chosen to be filled.
    frmmain::ToolBlock block = m_window.toolBlock();
    // A single cell still counts as a block when selectedRows is not empty, as it may be where a
    // whole row is selected.
    if (block.rows.size() <= 1 && block.columns.size() <= 1 && m_window.grid->selectedRows().isEmpty())
        return {};
    return block;
}

// Goes by the caption shown in the list, so a column captioned otherwise is filled as a decimal
// number. Changing one of these captions in the grid changes how its column is filled.
frmAutoTianChong::ValueKind frmAutoTianChong::valueKind() const
{
    const QString c = cmbFlds->currentText();
    if (c == QStringLiteral("姓名"))
        return ValueKind::Text;
    for (const char *whole : {"班级", "座号", "报名号", "学籍号", "准考号"})
        if (c == QString::fromUtf8(whole))
            return ValueKind::Whole;
    return ValueKind::Decimal;
}

// Gives -1 when nothing is chosen, which doAutoFill turns into a message.
int frmAutoTianChong::chosenColumn() const
{
    const int i = cmbFlds->currentIndex();
    return i >= 0 && i < m_columns.size() ? m_columns[i] : -1;
}

// Sets m_sequence, which doAutoFill goes by. The step box is hidden but keeps its text, so
// switching back brings the old step with it.
void frmAutoTianChong::Option_Click(int index)
{
    m_sequence = index == 0;
    lblstartvalue->setText(m_sequence ? QStringLiteral("起始值:") : QStringLiteral("填充值:"));
    lblJianGe->setVisible(m_sequence);
    txtJianGe->setVisible(m_sequence);
    setWindowTitle(m_sequence ? QStringLiteral("数据自动填充(等差数列)") : QStringLiteral("数据自动填充(同值填充)"));
}

void frmAutoTianChong::cmbFlds_Click()
{
    // Values typed for one column may not suit another: a name is no start for a number column.
    txtStartValue->clear();
    txtJianGe->clear();
}

void frmAutoTianChong::cmdReset_Click()
{
    txtStartRow->setText(QStringLiteral("1"));
    txtEndRow->setText(QString::number(m_n));
}

void frmAutoTianChong::cmdhelp_Click()
{
    // isHidden asks about the box's own state; isVisible would also be false while the dialog
    // itself is not shown.
    const bool show = fraHelp->isHidden();
    fraHelp->setVisible(show);
    cmdhelp->setText(show ? QStringLiteral("隐藏") : QStringLiteral("帮助"));
    // Room for the whole help text, not a squeezed one.
    adjustSize();
}

bool frmAutoTianChong::readValueBox(QLineEdit *box, const QString &name, double &value) const
{
    // A blank box and a text column both pass with 0. A sequence with no step typed therefore
    // repeats its start value.
    value = 0;
    if (valueKind() == ValueKind::Text || box->text().trimmed().isEmpty())
        return true;
    // No cell of a number column holds a negative number: typing stores
    // its absolute value, so a negative start would store another number.
    const NumberReading r = readNumberText(box->text(), name, NumberBox::Decimal,
                                           box == txtStartValue ? NumberBox::Unsigned : NumberBox::Signed);
    if (r.state == NumberReading::Refused) {
        msgInfo(r.why);
        box->setFocus();
        return false;
    }
    value = r.value;
    return true;
}

// Stops at the first rule that is broken: with 8 rows, 9 to 12 is refused for the start row alone.
// A box without a number gets the same message as 0. The limit is m_n, the row count from when the
// dialog was built.
bool frmAutoTianChong::checkFillRowRange(QString &refusal) const
{
    const std::optional<double> first = numberBoxValue(txtStartRow), last = numberBoxValue(txtEndRow);
    const qint64 a = qint64(first.value_or(0)), b = qint64(last.value_or(0));
    if (!first || a == 0)
        refusal = QStringLiteral("起始行要输入正整数(大于零的整数),谢谢!");
    else if (!last || b == 0)
        refusal = QStringLiteral("终止行要输入正整数(大于零的整数),谢谢!");
    else if (a > m_n)
        refusal = QStringLiteral("起始行不能超过当前成绩表的最大行数\r\n需要小于或等于{") + QString::number(m_n)
                + QStringLiteral("},谢谢！");
    else if (b > m_n)
        refusal = QStringLiteral("终止行不能超过当前成绩表的最大行数\r\n 需要小于或等于{") + QString::number(m_n)
                + QStringLiteral("}，谢谢！");
    else if (b < a)
        refusal = QStringLiteral("终止行的行数要大于或等于起始行,谢谢!");
    else
        return true;
    return false;
}

void frmAutoTianChong::CmdOK_Click()
{
    doAutoFill();
}

// Returns -1 when the input is refused, after a message, and otherwise the result of
// writeGridCells. All checks come before that call, so a refused fill changes no cell.
int frmAutoTianChong::doAutoFill()
{
    const int column = chosenColumn();
    if (column < 0) {
        msgInfo(QStringLiteral("请您指定当前列,谢谢!"));
        return -1;
    }
    if (txtStartValue->text().isEmpty()) {
        msgInfo(m_sequence ? QStringLiteral("起始值不能为空,请您输入数据!") : QStringLiteral("填充值不能为空,请您输入数据!"));
        txtStartValue->setFocus();
        return -1;
    }
    double v = 0, d = 0;
    // The step is read for a sequence alone; for a repeated value d stays 0, whatever the hidden
    // box holds.
    if (!readValueBox(txtStartValue, m_sequence ? QStringLiteral("起始值") : QStringLiteral("填充值"), v)
        || (m_sequence && !readValueBox(txtJianGe, QStringLiteral("步长值"), d)))
        return -1;
    QList<int> rows;
    if (checkTCSelected->isChecked()) {
        // Read afresh, since the selection may have changed since the dialog was built. If it is
        // gone, no column is in it and the fill is refused below.
        const frmmain::ToolBlock block = selectedBlock();
        if (!block.columns.contains(column)) {
            msgInfo(QStringLiteral("字段[") + cmbFlds->currentText() + QStringLiteral("]并没有在选定的区域中,您无法\r\n")
                    + (m_sequence ? QStringLiteral("等差数列填充选定区域!谢谢!") : QStringLiteral("同值填充选定区域!谢谢!")));
            return -1;
        }
        // The chosen column is the one filled, even when the block spans several.
        rows = block.rows;
    } else {
        QString refusal;
        if (!takeNumberBox(txtStartRow) || !takeNumberBox(txtEndRow))
            return -1;
        if (!checkFillRowRange(refusal)) {
            msgInfo(refusal);
            return -1;
        }
        const int first = int(numberBoxValue(txtStartRow).value_or(0)),
                  last = int(numberBoxValue(txtEndRow).value_or(0));
        const int stored = m_window.grid->model()->storedRowCount();
        // Typed rows count from 1 and include the last: 3 to 5 gives 2, 3 and 4. The present row
        // count cuts the range off should the table have shrunk since m_n was taken.
        for (int r = first - 1; r < last && r < stored; ++r)
            rows << r;
    }

    BoundGrid *grid = m_window.grid;
    grid->commit();
    const ValueKind kind = valueKind();
    const QString vText = txtStartValue->text();
    if (kind == ValueKind::Whole) {
        // Start and step are rounded before the series is built, so every value is whole: 1 with
        // step 1.6 runs 1, 3, 5.
        v = std::nearbyint(v);
        d = std::nearbyint(d);
    }
    // The k-th value, from the start each time so that no sum of steps
    // drifts; what only the rounding of 0.3 - 3 × 0.1 leaves is 0.
    const auto valueAt = [&](int k) {
        const double x = v + (m_sequence ? k * d : 0);
        // The limit grows with the numbers involved. In the example the rest is about
        // -0.00000000000000006 against a limit of 0.0000000006; left as it is, it would be refused
        // as negative.
        return std::abs(x) < 1e-9 * (std::abs(v) + std::abs(k * d)) ? 0.0 : x;
    };
    // A step down past 0 would leave cells with negative numbers they cannot hold.
    if (kind != ValueKind::Text)
        for (int k = 0; k < rows.size(); ++k)
            if (valueAt(k) < 0) {
                // Start 10 with step -4 gives 10, 6, 2, -2, so the message names the 4th value.
                // Rows that would be skipped because they hold data are tested too.
                msgInfo(QStringLiteral("“步长值”使第%1个值成为负数(%2)，请重新输入!")
                            .arg(QString::number(k + 1), shortNumberText(valueAt(k))));
                txtJianGe->setFocus();
                return -1;
            }
    QList<GridCellWrite> writes;
    for (int k = 0; k < rows.size(); ++k) {
        const int row = rows[k];
        QString text;
        if (kind == ValueKind::Text)
            text = vText;
        else if (kind == ValueKind::Whole)
            text = QString::number(valueAt(k), 'f', 0);
        else
            text = shortNumberText(valueAt(k)); // 10.3, not 10.299999
        // A skipped cell still uses up its place in the sequence: 10 with step 5 over three rows,
        // the middle one filled already, writes 10 and 20.
        if (!checkTihuan->isChecked() && !grid->text(row, column).isEmpty())
            continue;
        writes.append({row, column, text});
    }
    return m_window.writeGridCells(writes, filledMessage);
}
