#include "frmclsx.h"

#include "ClassTopX.h"
#include "core/References.h"
#include "core/StatsRange.h"
#include "db/Globals.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/grid/BoundGrid.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogKit.h"
#include "reports/framework/StatsApply.h"
#include "shell/WriteRights.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <memory>

namespace {

// Why the user may not change a limit row: its grade or class, as stored
// or as typed, lies outside the rights. Empty when he may.
QString clsxRowRefusal(const RecordsetModel &grid, int row, const WriteRights &rights)
{
    QStringList grades;
    QVector<int> classes;
    const int gradeCol = grid.columnIndex(QStringLiteral("grade")), clsCol = grid.columnIndex(QStringLiteral("cls"));
    for (const QVariant &v : {grid.value(row, gradeCol), grid.storedCell(row, gradeCol)})
        if (v.toInt() > 0)
            grades << getGradeName(v.toInt());
    for (const QVariant &v : {grid.value(row, clsCol), grid.storedCell(row, clsCol)})
        classes << v.toInt();
    return rights.refusalOfAll(grades, classes);
}

} // namespace

frmclsx::frmclsx(ClassTopXCaller &caller, QWidget *parent) : QDialog(parent), m_caller(caller)
{
    setWindowTitle(QStringLiteral("班级前几名"));
    auto *layout = new QGridLayout(this);
    CmbYear = new QLineEdit(this);
    CmbXueqi = new QLineEdit(this);
    cmbTesttype = new QLineEdit(this);
    cmbNj = new QLineEdit(this);
    // The exam is the calling dialog's; its boxes are not shown.
    for (QLineEdit *box : {CmbYear, CmbXueqi, cmbTesttype, cmbNj})
        box->hide();
    gridCaption = new QLabel(this);
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(this);
    grid->setMinimumSize(300, 320);
    cmdAdd = new QPushButton(QStringLiteral("显示"), this);
    CmdApply = new QPushButton(QStringLiteral("应用"), this);
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);
    lbl = new QLabel(QStringLiteral("如果左边网格里无记录请你按［显示】按钮"), this);
    lbl->setWordWrap(true);
    lbltips = new QLabel(this);
    lbltips->setWordWrap(true);
    ProBar = progressBar(this);
    ProBar->setRange(0, 100);
    ProBar->setTextVisible(false);
    ProBar->hide();
    layout->addWidget(gridCaption, 0, 0);
    layout->addWidget(grid, 1, 0, 5, 1);
    layout->addWidget(lbltips, 1, 1);
    layout->addWidget(lbl, 2, 1);
    layout->addWidget(cmdAdd, 3, 1);
    layout->addWidget(CmdApply, 4, 1);
    layout->addWidget(cmdQuit, 5, 1);
    layout->addWidget(ProBar, 6, 0, 1, 2);
    layout->setColumnStretch(0, 1);

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(CmdApply, &QPushButton::clicked, this, [this] { CmdApply_Click(); });
    connect(cmdQuit, &QPushButton::clicked, this, [this] { cmdQuit_Click(); });
}

frmclsx::~frmclsx() = default;

void frmclsx::open(ClassTopXCaller &caller, QWidget *parent)
{
    frmclsx dialog(caller, parent);
    dialog.Form_Load();
    const Exam exam = caller.topXExam();
    dialog.CmbYear->setText(exam.year);
    dialog.CmbXueqi->setText(exam.xueqi);
    dialog.cmbTesttype->setText(exam.testt);
    dialog.cmbNj->setText(exam.grade);
    dialog.exec();
}

void frmclsx::iniClsxGrid()
{
    const struct {
        const char16_t *caption, *field;
        bool shown, editable;
    } columns[] = {
        {u"学年", u"year", false, false},        {u"年级", u"grade", false, false},
        {u"学期", u"xueqi", false, false},       {u"考试类型", u"testt", false, false},
        {u"班级", u"cls", true, false},          {u"班级前X名", u"clsx", true, true},
    };
    QVector<GridColumn> cols;
    for (const auto &c : columns) {
        GridColumn g;
        g.caption = QString::fromUtf16(c.caption);
        g.dataField = QString::fromUtf16(c.field);
        g.visible = c.shown;
        g.locked = !c.editable;
        g.allowSizing = c.shown;
        g.width = 110;
        cols << g;
    }
    grid->setColumns(cols);
    // The limits of classes outside the user's rights are shown, never changed.
    const auto rights = std::make_shared<const WriteRights>();
    if (!rights->all()) {
        RecordsetModel &model = *grid->model();
        guardGridRows(
            model, [&model, rights](int row) { return !clsxRowRefusal(model, row, *rights).isEmpty(); },
            [&model, rights](int row) { return clsxRowRefusal(model, row, *rights); });
    }
}

void frmclsx::showCaptions()
{
    gridCaption->setText(cmbNj->text() + QStringLiteral("班级前X名定义表"));
    lbltips->setText(CmbYear->text() + CmbXueqi->text() + cmbTesttype->text());
}

void frmclsx::Form_Load()
{
    iniClsxGrid();
    showCaptions();
}

void frmclsx::cmdAdd_Click()
{
    showCaptions();
    bindClsx(CmbYear->text(), CmbXueqi->text(), cmbTesttype->text(), cmbNj->text());
}

void frmclsx::bindClsx(const QString &year, const QString &xueqi, const QString &testt, const QString &grade)
{
    try {
        grid->commit();
        const Exam exam = Exam::of(year, xueqi, testt, grade);
        holdDefaults(exam);
        if (std::unique_ptr<Recordset> rows = clsxRows(exam)) {
            m_defaults.showIn(*rows);
            grid->setRecordset(std::shared_ptr<Recordset>(std::move(rows)), true);
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("班级前X名没有显示："));
    }
}

void frmclsx::holdDefaults(const Exam &exam)
{
    // Only the user's own classes get a limit row: the others are neither
    // shown nor stored as new.
    const WriteRights rights;
    QVector<qint16> classes;
    if (rights.grade(exam.grade))
        for (qint16 c : m_caller.topXListedClasses())
            if (rights.cls(c))
                classes << c;
    m_defaults.hold([exam, classes] { iniClsx(exam, classes); },
                    {QStringLiteral("Year"), QStringLiteral("Xueqi"), QStringLiteral("testt"), QStringLiteral("Grade"),
                     QStringLiteral("cls")});
}

void frmclsx::CmdApply_Click()
{
    // The apply ranks every class the caller lists, with rows or not yet:
    // the user must hold each before anything is read or written.
    QVector<qint16> listed;
    for (qint16 c : m_caller.topXListedClasses())
        if (c > 0)
            listed << c;
    try {
        if (const QString why = statsRangeRefusal(m_caller.topXExam(), listed); !why.isEmpty()) {
            msgError(why);
            return;
        }
    } catch (const AppError &e) {
        showError(e, QStringLiteral("班级前X名没有设置："));
        return;
    }
    // The caller's range box is read before anything is written.
    if (!m_caller.topXTakeBoxes())
        return;
    // The limit being typed counts.
    grid->commit();
    const Progress progress{[this](bool v) { ProBar->setVisible(v); },
                            [this](double v) { ProBar->setValue(int(std::clamp(v, 0.0, 100.0))); }};
    try {
        // The limits shown are stored with the range they apply, or neither;
        // without 显示 too (the exam the apply flags), so that the flags
        // follow the rows the grid would show, never the reader's fallback.
        if (!m_defaults.held())
            holdDefaults(m_caller.topXExam());
        QString message;
        {
            Transaction unit(gDB);
            m_defaults.store();
            const std::optional<QString> own = m_caller.topXApplyOwn(progress);
            message = own ? *own : applyClsxScope(m_caller, progress);
            unit.commit();
        }
        msgInfo(message);
    } catch (const AppError &e) {
        progress.setValue(0);
        showError(e, QStringLiteral("班级前X名没有设置："));
    }
}

void frmclsx::cmdQuit_Click()
{
    close();
}

void frmclsx::leave()
{
    // The limit being typed is stored; the limits only shown are not.
    grid->commit();
    m_defaults.settle();
}

void frmclsx::closeEvent(QCloseEvent *event)
{
    leave();
    event->accept();
}

void frmclsx::done(int result)
{
    leave();
    QDialog::done(result);
}
