/*
 * Lists a run of a grid's columns as tick items and writes the ticks and the item order back to
 * the grid, both steps over the same column range. The dialog wraps the two: it fills its list
 * once when built and applies it on every press of 应用, staying open. Moving items is left to the
 * hooks in the settings, which are handed the list, so a move reaches the grid only when the list
 * is applied. The grid is held by reference and must outlive the dialog.
 */
#include "ColumnDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A negative lastColumn means the last column and a too large one is cut to it: with 12 columns,
// -1 and 40 both give 11. A grid without columns gives -1, so the loops that start at 0 do not
// run.
int lastListed(BoundGrid &grid, const ColumnListSettings &s)
{
    const int last = grid.columnCount() - 1;
    return s.lastColumn < 0 ? last : std::min(s.lastColumn, last);
}

QString itemOf(const GridColumn &c, const ColumnListSettings &s)
{
    return s.itemText ? s.itemText(c) : c.caption;
}

} // namespace

void fillColumnList(BoundGrid &grid, ListBox &list, const ColumnListSettings &settings)
{
    list.clear();
    for (int i = settings.firstColumn; i <= lastListed(grid, settings); ++i) {
        const GridColumn &c = grid.column(i);
        const QString item = itemOf(c, settings);
        if (item.isEmpty())
            continue;
        list.addItem(item);
        // The item just added is the last; i would miss it as soon as a column was skipped or
        // firstColumn is above 0.
        list.setSelected(list.count() - 1, c.visible);
    }
}

void applyColumnList(BoundGrid &grid, const ListBox &list, const ColumnListSettings &settings)
{
    // Moved in the list's order, so that each column's place is final when
    // the next one is put behind it.
    std::vector<std::pair<int, int>> places; // list position, column
    for (int i = settings.firstColumn; i <= lastListed(grid, settings); ++i) {
        GridColumn &c = grid.column(i);
        for (int j = 0; j < list.count(); ++j) {
            // The search runs on after a match, so of two items with the same caption the later
            // one's tick stays.
            if (list.itemText(j) != c.caption)
                continue;
            c.visible = list.isSelected(j);
            c.locked = false;
            c.allowSizing = c.visible || settings.resizableWhenHidden;
            places.emplace_back(j, i);
        }
    }
    std::stable_sort(places.begin(), places.end());
    // With positionOffset 2, item 0 goes to display position 2 and item 3 to 5; a place past the
    // end becomes the last one.
    for (const auto &[j, i] : places)
        grid.setDisplayIndex(i, std::min(j + settings.positionOffset, grid.columnCount() - 1));
    // The columns were changed in place, which needs applyColumns() to take effect; afterApply
    // comes last so that it meets the finished layout.
    grid.applyColumns();
    if (settings.afterApply)
        settings.afterApply();
}

// The settings are moved into the member, so the body has to read m_settings and not the
// parameter.
ColumnDialog::ColumnDialog(BoundGrid &grid, ColumnListSettings settings, QWidget *parent)
    : QDialog(parent), m_grid(grid), m_settings(std::move(settings))
{
    setWindowTitle(m_settings.caption);
    SkinLabel1 = new QLabel(m_settings.heading, this);
    lstFields = new TickList(this);
    lstFields->setObjectName(QStringLiteral("lstFields"));
    lstFields->setMinimumSize(180, 260);
    auto *left = new QVBoxLayout;
    left->addWidget(SkinLabel1);
    left->addWidget(lstFields, 1);
    // Without a note noteLabel stays null, so whoever uses it has to test it first.
    if (!m_settings.note.isEmpty()) {
        noteLabel = new QLabel(m_settings.note, this);
        left->addWidget(noteLabel);
    }
    const auto button = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromUtf8(name));
        // Push buttons in a QDialog are auto-default, and Enter pressed in the list would
        // otherwise trigger one of them.
        b->setAutoDefault(false);
        return b;
    };
    CmdUp = button(QStringLiteral("↑"), "CmdUp");
    CmdDown = button(QStringLiteral("↓"), "CmdDown");
    CmdApply = button(QStringLiteral("应用"), "CmdApply");
    cmdQuit = button(QStringLiteral("返回"), "cmdQuit");
    auto *right = new QVBoxLayout;
    right->addWidget(CmdUp);
    right->addWidget(CmdDown);
    right->addStretch(1);
    right->addWidget(CmdApply);
    right->addWidget(cmdQuit);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    connect(CmdUp, &QPushButton::clicked, this, [this] {
        if (m_settings.moveUp)
            m_settings.moveUp(lstFields->box());
    });
    connect(CmdDown, &QPushButton::clicked, this, [this] {
        if (m_settings.moveDown)
            m_settings.moveDown(lstFields->box());
    });
    connect(CmdApply, &QPushButton::clicked, this, &ColumnDialog::applyFieldList);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::reject);
    fillFieldList();
}

// Rebuilds the list from the grid's present state, dropping ticks that were not applied.
void ColumnDialog::fillFieldList()
{
    fillColumnList(m_grid, lstFields->box(), m_settings);
}

void ColumnDialog::applyFieldList()
{
    applyColumnList(m_grid, lstFields->box(), m_settings);
}
