/*
 * Builds and runs a dialog that edits the subject limits of one school year and grade in a bound
 * grid. The constructor makes the widgets, attaches the rights guard and the full-mark conversion
 * to the grid's model, and fills the year and grade pickers last, because a pick runs cmbXL_Click,
 * which needs the finished grid. That handler commits the current edit, holds the default limits
 * of the new choice in m_defaults and binds the rows. Closing passes through done(), which first
 * has the grid write its row and then settles the held defaults.
 */
#include "frmDimSubs.h"
#include "PickBox.h"

#include "core/GridBinding.h"
#include "core/ListFillers.h"
#include "core/ListUtils.h"
#include "core/SubDimEdits.h"
#include "shell/SubDimConversion.h"
#include "shell/SubDimDelete.h"
#include "core/Subjects.h"
#include "platform/ui/DialogKit.h"
#include "platform/db/DbError.h"
#include "platform/ui/Messages.h"
#include "sheet/MainExam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Both pickers run the same handler, since it reads year and grade together. The handler uses
// gridCaption and grid, which makeGrid creates later, so no value may be picked before the
// constructor reaches iniDimSubsForm.
QLayout *frmDimSubs::makeSelectors()
{
    cmbXL = new QComboBox(this);
    cmbNJ = new QComboBox(this);
    cmbXL->setMinimumContentsLength(14);
    cmbNJ->setMinimumContentsLength(8);
    m_year = std::make_unique<PickBox>(cmbXL, [this] { cmbXL_Click(); });
    m_grade = std::make_unique<PickBox>(cmbNJ, [this] { cmbXL_Click(); });
    auto *selectors = new QHBoxLayout;
    selectors->addWidget(new QLabel(QStringLiteral("学年:"), this));
    selectors->addWidget(cmbXL);
    selectors->addWidget(new QLabel(QStringLiteral("年级:"), this));
    selectors->addWidget(cmbNJ);
    selectors->addStretch(1);
    return selectors;
}

// The nine columns are put into the model before iniSubDimGrid completes them. If that step fails
// on the database, the error is shown and the dialog still gets a grid object, which the rest of
// the constructor relies on.
void frmDimSubs::makeGrid()
{
    gridCaption = new QLabel(this);
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(this);
    QVector<GridColumn> base(9);
    base[0].width = fontMetrics().horizontalAdvance(QStringLiteral("计入系数")) * 2;
    grid->model()->setColumns(base);
    try {
        iniSubDimGrid(*grid->model());
    } catch (const DbError &e) {
        showError(e);
    }
    grid->fitCaptions();
}

// The conversion settings: label, "满分*", the box, "%".
QLayout *frmDimSubs::makeConversion()
{
    auto *percents = new QGridLayout;
    // Makes one row of the percentage table and returns its box. The label also gives the box its
    // name in hints: "良  好=" loses its spaces and the equals sign and becomes "良好的百分数".
    const auto percentRow = [&](int row, const char *label, const char *name, const char *start) {
        auto *box = new QLineEdit(QString::fromUtf8(start), this);
        box->setObjectName(QString::fromUtf8(name));
        box->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("1000")) + 16);
        percents->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        percents->addWidget(new QLabel(QStringLiteral("满分*"), this), row, 1);
        percents->addWidget(box, row, 2);
        percents->addWidget(new QLabel(QStringLiteral("%"), this), row, 3);
        makeNumberBox(box, QString::fromUtf8(label).remove(QLatin1Char(' ')).remove(QLatin1Char('=')) + QStringLiteral("的百分数"),
                      NumberBox::Decimal);
        // A row reads as 满分* 90 %, which for a full mark of 150 is 135; a percentage above 100
        // would put a line above the full mark.
        setNumberBoxMost(box, 100);
        return box;
    };
    txtEs = percentRow(0, "优秀分=", "txtEs", "90");
    txtLiang = percentRow(1, "良  好=", "txtLiang", "80");
    txtJige = percentRow(2, "及  格=", "txtJige", "60");
    txtlows = percentRow(3, "低  分=", "txtlows", "20");
    CheckAutoHuanShuan = new QCheckBox(QStringLiteral("系统自动换算"), this);
    CmdReset = namedButton(this, "复位", "CmdReset");
    lblsystips = new QLabel(QStringLiteral("您只要输入单科满分(然后回车),系统将自动按定义换算其他相应字段"), this);
    lblsystips->setWordWrap(true);
    // Hidden to match the unticked check box; from then on the toggled signal, connected in the
    // constructor, shows and hides it.
    lblsystips->hide();
    auto *convert = new QVBoxLayout;
    convert->addWidget(CheckAutoHuanShuan);
    convert->addLayout(percents);
    convert->addWidget(CmdReset);
    convert->addWidget(lblsystips);
    convert->addStretch(1);
    return convert;
}

QLayout *frmDimSubs::makeButtons()
{
    CmdDel = namedButton(this, "删除", "CmdDel", "删除一个已有科目的定义");
    cmdAddSub = namedButton(this, "增加", "cmdAddSub", "新增一个科目的定义");
    cmdAddSub->setEnabled(false); // rows come from the subject list only
    cmdHelp = namedButton(this, "帮助", "cmdHelp");
    cmdQuit = namedButton(this, "返回", "cmdQuit");
    lbltips = new QLabel(QStringLiteral("字段[计入系数]将乘以单科成绩然后计入总分"), this);
    lbltips->hide();
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CmdDel, cmdAddSub, cmdHelp, cmdQuit})
        buttons->addWidget(b);
    buttons->addStretch(1);
    return buttons;
}

frmDimSubs::frmDimSubs(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDimSubs"));
    setWindowTitle(QStringLiteral("科目定义表"));
    // Set before iniDimSubsForm runs, because picking a year or grade there can already hold
    // defaults.
    m_defaults.mayKeep = subDimDefaultMayStay;

    // Made in the order the focus moves through them.
    QLayout *selectors = makeSelectors();
    makeGrid();
    QLayout *convert = makeConversion();
    QLayout *buttons = makeButtons();
    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(gridCaption);
    left->addWidget(grid, 1);
    middle->addLayout(left, 1);
    middle->addLayout(convert);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(selectors);
    layout->addLayout(middle, 1);
    layout->addWidget(lbltips);
    layout->addLayout(buttons);

    RecordsetModel *model = grid->model();
    // Rows of a grade or subject outside the user's rights are read-only.
    guardSubDimRows(*model);
    // The boxes go in the order excellent, good, pass, low, the same order percentTexts returns;
    // keep the two in step.
    bindSubDimConversion(*model, CheckAutoHuanShuan, {txtEs, txtLiang, txtJige, txtlows});
    connect(CheckAutoHuanShuan, &QCheckBox::toggled, lblsystips, &QWidget::setVisible);
    connect(CmdReset, &QPushButton::clicked, this, &frmDimSubs::CmdReset_Click);
    connect(CmdDel, &QPushButton::clicked, this, &frmDimSubs::CmdDel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDimSubs::cmdHelp_Click);
    // QDialog turns the close into a reject, which arrives in done(), so the button gets the same
    // check of the unfinished row as Escape and the close box.
    connect(cmdQuit, &QPushButton::clicked, this, [this] { close(); });

    resize(900, 480);
    // Stays last: the pickers' handler works on the caption, the grid and m_defaults, which must
    // be ready by then.
    iniDimSubsForm();
}

// Defined here, where PickBox is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
frmDimSubs::~frmDimSubs() = default;

// Fills both lists before choosing an entry in them. The two null places stand for pickers this
// dialog does not have. A database error is shown and leaves the dialog open.
void frmDimSubs::iniDimSubsForm()
{
    try {
        iniCmbYear(*m_year);
        iniCmbGrade(*m_grade);
        pickMainExam({m_year.get(), nullptr, m_grade.get(), nullptr});
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmDimSubs::setSubDimGridCaption()
{
    gridCaption->setText(subDimGridCaption(cmbXL->currentText(), cmbNJ->currentText()));
}

// Runs for a change of either picker. The caption is set outside the try block, so it follows the
// pickers even when the rows cannot be read.
void frmDimSubs::cmbXL_Click()
{
    setSubDimGridCaption();
    try {
        // The row being edited belongs to the previous year and grade, so it is written before the
        // recordset is replaced.
        grid->commit();
        // Copies, because the held action captures them by value: it may run after the pickers
        // have moved on and must still store the defaults for this choice.
        const QString year = cmbXL->currentText(), grade = cmbNJ->currentText();
        // Shown, not stored: the limits are written with an edited row.
        m_defaults.hold([year, grade] { addSubDimDefaults(year, grade); }, subDimKey());
        if (std::shared_ptr<Recordset> rows = subDimRows(year, grade)) {
            // The defaults are put into the recordset before the grid is bound to it, so the first
            // display already has them. Without a recordset both steps are skipped and the grid
            // keeps what it had.
            m_defaults.showIn(*rows);
            grid->setRecordset(rows, true);
        }
    } catch (const DbError &e) {
        showError(e);
    }
}

QStringList frmDimSubs::percentTexts() const
{
    // A box holding no percentage it takes converts nothing; its hint says why.
    return {numberBoxText(txtEs), numberBoxText(txtLiang), numberBoxText(txtJige), numberBoxText(txtlows)};
}


// The same four values as the starting texts in makeConversion; change both places together.
void frmDimSubs::CmdReset_Click()
{
    txtEs->setText(QStringLiteral("90"));
    txtLiang->setText(QStringLiteral("80"));
    txtJige->setText(QStringLiteral("60"));
    txtlows->setText(QStringLiteral("20"));
}

void frmDimSubs::CmdDel_Click()
{
    try {
        confirmDelSubDim(*grid->model(), grid->currentRow());
    } catch (const DbError &e) {
        showError(e);
    }
}

void frmDimSubs::cmdHelp_Click()
{
    // isVisibleTo asks about the label's own state relative to the dialog, so the answer holds
    // even while the dialog itself is not on screen. The button's text names what the next click
    // does.
    const bool shown = lbltips->isVisibleTo(this);
    lbltips->setVisible(!shown);
    cmdHelp->setText(shown ? QStringLiteral("帮助") : QStringLiteral("隐藏"));
}

void frmDimSubs::done(int result)
{
    // The row being edited is written; one the file refuses keeps the
    // dialog open, as typed.
    if (!grid->leave())
        return;
    // Settled after the grid has left its row, so that a last edit is counted before the fate of
    // the held defaults is decided. A failure here is shown but does not keep the dialog open.
    try {
        m_defaults.settle();
    } catch (const DbError &e) {
        showError(e);
    }
    QDialog::done(result);
}
