/*
 * Provides the counting, listing and searching that list boxes share, built on the virtual
 * count(), itemText() and isSelected(), and a list kept in memory. The memory list shows the text
 * of its current item or, while m_current is -1, its free text. An index out of range reads as
 * empty or unselected, changes nothing, or clears the current item.
 */
#include "ListBox.h"

int ListBox::selectedCount() const
{
    int n = 0;
    for (int i = 0; i < count(); ++i)
        n += isSelected(i) ? 1 : 0;
    return n;
}

QStringList ListBox::items() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << itemText(i);
    return out;
}

int ListBox::findText(const QString &text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

void MemoryListBox::clear()
{
    m_items.clear();
    m_current = -1;
    m_freeText.clear();
}

void MemoryListBox::addItem(const QString &text)
{
    m_items.push_back({text, false});
}

QString MemoryListBox::itemText(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].text : QString();
}

void MemoryListBox::setItemText(int index, const QString &text)
{
    if (index >= 0 && index < count())
        m_items[size_t(index)].text = text;
}

void MemoryListBox::removeItem(int index)
{
    if (index < 0 || index >= count())
        return;
    m_items.erase(m_items.begin() + index);
    // Removing the last item while it is current moves to the new last one: with 3 items and
    // m_current 2, count() drops to 2 and m_current becomes 1. Emptying the list gives -1.
    if (m_current >= count())
        m_current = count() - 1;
}

void MemoryListBox::setCurrentIndex(int index)
{
    m_current = index >= 0 && index < count() ? index : -1;
    m_freeText.clear();
}

QString MemoryListBox::text() const
{
    return m_current >= 0 ? m_items[size_t(m_current)].text : m_freeText;
}

void MemoryListBox::setText(const QString &text)
{
    const int i = findText(text);
    if (i >= 0) {
        setCurrentIndex(i);
    } else if (m_editable) {
        // text() reads m_freeText only while no item is current.
        m_current = -1;
        m_freeText = text;
    }
}

bool MemoryListBox::isSelected(int index) const
{
    return index >= 0 && index < count() && m_items[size_t(index)].selected;
}

void MemoryListBox::setSelected(int index, bool selected)
{
    if (index >= 0 && index < count())
        m_items[size_t(index)].selected = selected;
}
