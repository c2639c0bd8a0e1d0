/*
 * Lets the user define score bands by three step boxes or by editing a band table in a grid, with
 * one of the two panels shown at a time. bindShuduanGrid() has to run before the grid can show
 * rows; it keeps the table in m_table, which the fill, the row hook and the error text consult
 * later. gridRows() commits pending typing and then reads the database again, not the cells.
 * Errors raised while opening or filling end in tell().
 */
#include "ShuduanGrid.h"

#include <algorithm>

#include "core/TextRoutines.h"
#include "db/Globals.h"
#include "platform/ui/DialogKit.h"
#include "platform/db/Database.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Messages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ShuduanGrid::ShuduanGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Fram = new QGroupBox(this);
    auto *choice = new QHBoxLayout(Fram);
    const char *names[] = {"等差间隔", "自定义"};
    for (int i = 0; i < 2; ++i) {
        optZongFen[size_t(i)] = new QRadioButton(QString::fromUtf8(names[i]), Fram);
        choice->addWidget(optZongFen[size_t(i)]);
        // The index is captured by value because the loop variable is gone when the click arrives.
        connect(optZongFen[size_t(i)], &QRadioButton::clicked, this, [this, i] { optZongFen_Click(i); });
    }
    // setChecked() does not emit clicked, so optZongFen_Click() is not run here; hiding
    // FraZongFenDim further down gives the matching start state.
    optZongFen[0]->setChecked(true);
    layout->addWidget(Fram);

    fraZongFenDengCha = new QGroupBox(QStringLiteral("等差间隔"), this);
    auto *steps = new QFormLayout(fraZongFenDengCha);
    txtShangxian = new QLineEdit(fraZongFenDengCha);
    txtXiaXian = new QLineEdit(fraZongFenDengCha);
    txtjiange = new QLineEdit(fraZongFenDengCha);
    steps->addRow(QStringLiteral("上限分:"), txtShangxian);
    steps->addRow(QStringLiteral("下限分:"), txtXiaXian);
    steps->addRow(QStringLiteral("间隔分:"), txtjiange);
    makeNumberBox(txtShangxian, QStringLiteral("上限分"), NumberBox::Decimal);
    makeNumberBox(txtXiaXian, QStringLiteral("下限分"), NumberBox::Decimal);
    makeNumberBox(txtjiange, QStringLiteral("间隔分"), NumberBox::Decimal);
    layout->addWidget(fraZongFenDengCha);

    FraZongFenDim = new QWidget(this);
    auto *dim = new QVBoxLayout(FraZongFenDim);
    dim->setContentsMargins(0, 0, 0, 0);
    gridCaption = new QLabel(QStringLiteral("总分分数段分布定义表"), FraZongFenDim);
    gridCaption->setAlignment(Qt::AlignCenter);
    grid = new BoundGrid(FraZongFenDim);
    grid->setObjectName(QStringLiteral("grid"));
    grid->model()->allowAddNew = true;
    grid->model()->allowUpdate = true;
    grid->model()->allowDelete = true;
    grid->model()->beforeColUpdate = [](int, QVariant &value, bool &) { bandCellValue(value); };
    // The Delete key asks about each chosen band, as the button does.
    grid->onDeleteKey = [this](QList<int> rows) {
        // Highest row first, because a deletion moves the rows below it up. With rows 2 and 5
        // chosen, deleting 2 first would turn 5 into 4 and the next call would hit the wrong band.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int row : rows)
            delShuduanRow(row);
    };
    // A row stored from one subject's grid belongs to that subject.
    grid->model()->beforeUpdate = [this](int row, bool &) {
        // m_table is looked up when a row is stored, not when the hook is set, so the subject of
        // the latest bindShuduanGrid() applies.
        if (!m_table.perSubject() || m_table.subject.isEmpty())
            return;
        const int col = grid->columnIndex(QStringLiteral("Subject"));
        if (col >= 0)
            grid->setValue(row, col, m_table.subject);
    };
    dim->addWidget(gridCaption);
    dim->addWidget(grid, 1);
    auto *buttons = new QHBoxLayout;
    cmdTianChong = new QPushButton(QStringLiteral("填充"), FraZongFenDim);
    cmddel = new QPushButton(QStringLiteral("删除"), FraZongFenDim);
    buttons->addWidget(cmdTianChong);
    buttons->addWidget(cmddel);
    buttons->addStretch(1);
    dim->addLayout(buttons);
    connect(cmdTianChong, &QPushButton::clicked, this, [this] { cmdTianChong_Click(); });
    connect(cmddel, &QPushButton::clicked, this, [this] { cmddel_Click(); });
    layout->addWidget(FraZongFenDim, 1);
    FraZongFenDim->hide();
    // The grid takes the height it is given; the boxes keep theirs.
    Fram->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    fraZongFenDengCha->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // With factor 0 this spacer yields to the grid panel, which has factor 1. Once that panel is
    // hidden it takes the spare height and keeps the boxes at the top.
    layout->addStretch(0);
}

void ShuduanGrid::bindShuduanGrid(const BandTable &table)
{
    // Set before the query runs, because tell() inspects this table if opening fails.
    m_table = table;
    QVector<GridColumn> columns(2);
    columns[0].caption = QStringLiteral("起始分(≥)");
    columns[0].dataField = QStringLiteral("StartS");
    columns[1].caption = QStringLiteral("终止分(≤)");
    columns[1].dataField = QStringLiteral("EndS");
    if (table.perSubject()) {
        GridColumn subject;
        subject.caption = QStringLiteral("科目");
        subject.dataField = QStringLiteral("Subject");
        // Hidden but still needed: the beforeUpdate hook finds the Subject column through the grid
        // and writes the subject there. Without the column, new rows would not be given their
        // subject.
        subject.visible = false;
        columns << subject;
    }
    try {
        grid->setRecordset(std::make_shared<Recordset>(gDB, table.selectSql(), table.selectParams()));
        grid->setColumns(columns);
    } catch (const AppError &e) {
        tell(e, QStringLiteral("分数段表没有打开："));
    }
}

void ShuduanGrid::tell(const AppError &e, const QString &prefix)
{
    // The band queries sort by Id, so a table without that column fails just as a missing table
    // does. Both count as an old database; other errors keep their own text.
    const bool old = !gDB.hasTable(m_table.table) || !gDB.hasColumn(m_table.table, QStringLiteral("Id"));
    if (old && !oldDatabaseText.isEmpty())
        msgInfo(oldDatabaseText);
    else
        showError(e, prefix);
}

void ShuduanGrid::optZongFen_Click(int index)
{
    // Switches the panels without touching the radio buttons. dengCha() reads the button, so a
    // call from code alone changes the view but not the choice.
    fraZongFenDengCha->setVisible(index == 0);
    FraZongFenDim->setVisible(index == 1);
}

bool ShuduanGrid::dengCha() const
{
    return optZongFen[0]->isChecked();
}

int ShuduanGrid::rowCount() const
{
    const int n = grid->model()->rowCount();
    // Three stored rows plus the blank entry line make 4 and return 3. The n > 0 test keeps an
    // empty model from being asked about line -1.
    return n > 0 && grid->model()->isNewRowLine(n - 1) ? n - 1 : n;
}

QVector<std::pair<float, float>> ShuduanGrid::gridRows()
{
    // What is being typed counts as the user sees it.
    grid->commit();
    return m_table.rows();
}

void ShuduanGrid::cmdTianChong_Click()
{
    // Commits first, so that a band still being typed can count as an existing row when
    // fillBands() decides whether to ask.
    grid->commit();
    try {
        // A missing subjectTicked callback counts as no subject. The maximum is asked for only
        // with a subject ticked; the 0 passed otherwise goes unused, as fillBands() returns before
        // reading it.
        const bool ticked = subjectTicked && subjectTicked();
        if (fillBands(m_table, ticked, ticked && fillMaximum ? fillMaximum() : 0, fillRefusal))
            grid->refresh();
    } catch (const AppError &e) {
        tell(e, QStringLiteral("分数段没有填充："));
        // Reloads after a failure too, so the grid shows what the table now holds.
        grid->refresh();
    }
}

void ShuduanGrid::cmddel_Click()
{
    delShuduanRow();
}

void ShuduanGrid::delShuduanRow()
{
    delShuduanRow(grid->currentRow());
}

void ShuduanGrid::delShuduanRow(int row)
{
    // Rejects a negative row and lines beyond the stored rows, such as the entry line for a new
    // band.
    if (row < 0 || row >= grid->model()->storedRowCount())
        return;
    // Columns 0 and 1 are StartS and EndS in the order bindShuduanGrid() sets; a row with either
    // text empty is left alone without a question.
    const QString start = grid->text(row, 0), end = grid->text(row, 1);
    if (start.isEmpty() || end.isEmpty())
        return;
    if (msgYesNo(bandDeleteQuestion(start, end)))
        grid->model()->deleteRows({row});
}
