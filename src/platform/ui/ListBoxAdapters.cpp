/*
 * Forwards the ListBox calls to a Qt combo box or list widget, which the adapter points to but
 * does not own, so the widget must outlive its use. In the combo box one index is both the current
 * and the selected item. The list widget keeps the two apart, and its selection is the tick when
 * m_checkable is set. The last function connects the program's clipboard calls to Qt's clipboard.
 */
#include "ListBoxAdapters.h"
#include "Clipboard.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>

void ComboBoxAdapter::clear() { m_box->clear(); }
void ComboBoxAdapter::addItem(const QString &text)
{
    // A combo box chooses its first item by itself; the fillers choose.
    const bool wasEmpty = m_box->count() == 0;
    m_box->addItem(text);
    // Only the first item needs this; a choice made between later additions stays.
    if (wasEmpty)
        m_box->setCurrentIndex(-1);
}
int ComboBoxAdapter::count() const { return m_box->count(); }
QString ComboBoxAdapter::itemText(int index) const { return m_box->itemText(index); }
void ComboBoxAdapter::setItemText(int index, const QString &text) { m_box->setItemText(index, text); }
void ComboBoxAdapter::removeItem(int index) { m_box->removeItem(index); }
int ComboBoxAdapter::currentIndex() const { return m_box->currentIndex(); }
void ComboBoxAdapter::setCurrentIndex(int index) { m_box->setCurrentIndex(index); }
QString ComboBoxAdapter::text() const { return m_box->currentText(); }

void ComboBoxAdapter::setText(const QString &text)
{
    const int i = m_box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A text that is no item shows only in an editable box; a fixed one keeps its present choice.
    if (i >= 0)
        m_box->setCurrentIndex(i);
    else if (m_box->isEditable())
        m_box->setEditText(text);
}

bool ComboBoxAdapter::isSelected(int index) const { return index == m_box->currentIndex(); }

void ComboBoxAdapter::setSelected(int index, bool selected)
{
    // Deselecting does nothing: the current item stays until another replaces it.
    if (selected)
        m_box->setCurrentIndex(index);
}

void ListWidgetAdapter::clear() { m_list->clear(); }

void ListWidgetAdapter::addItem(const QString &text)
{
    // Giving m_list to the constructor appends the item and makes the list its owner.
    auto *item = new QListWidgetItem(text, m_list);
    if (m_checkable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The tick box appears only once the item has a check state, so unticked is set
        // explicitly.
        item->setCheckState(Qt::Unchecked);
    }
}

int ListWidgetAdapter::count() const { return m_list->count(); }

QString ListWidgetAdapter::itemText(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    return item ? item->text() : QString();
}

void ListWidgetAdapter::setItemText(int index, const QString &text)
{
    if (QListWidgetItem *item = m_list->item(index))
        item->setText(text);
}

// takeItem() hands ownership to the caller, hence the delete; out of range it returns null, which
// delete accepts.
void ListWidgetAdapter::removeItem(int index) { delete m_list->takeItem(index); }
int ListWidgetAdapter::currentIndex() const { return m_list->currentRow(); }
// NoUpdate moves the current row but leaves the selected rows as they were, so a caller that wants
// the row selected must also call setSelected().
void ListWidgetAdapter::setCurrentIndex(int index)
{
    // In a list of tick boxes the highlight only shows the current item, and
    // follows it (an item moved by ↑ or ↓); elsewhere it is the selection.
    m_list->setCurrentRow(index, m_checkable ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

QString ListWidgetAdapter::text() const
{
    const QListWidgetItem *item = m_list->currentItem();
    return item ? item->text() : QString();
}

void ListWidgetAdapter::setText(const QString &text)
{
    const int i = findText(text);
    if (i >= 0)
        setCurrentIndex(i);
}

bool ListWidgetAdapter::isSelected(int index) const
{
    const QListWidgetItem *item = m_list->item(index);
    if (!item)
        return false;
    return m_checkable ? item->checkState() == Qt::Checked : item->isSelected();
}

void ListWidgetAdapter::setSelected(int index, bool selected)
{
    QListWidgetItem *item = m_list->item(index);
    if (!item)
        return;
    if (m_checkable)
        item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
    else
        item->setSelected(selected);
}

void installQtClipboard()
{
    // The clipboard is looked up at each call, so QGuiApplication must exist by then.
    installClipboard([] { return QGuiApplication::clipboard()->text(); },
                     [](const QString &t) { QGuiApplication::clipboard()->setText(t); });
}
