#pragma once

#include "ListBoxAdapters.h"

#include <QComboBox>
#include <functional>

// A selector of a dialog seen as a ListBox: choosing an entry by program
// (by position or by its text) runs the pick handler exactly as a user's
// pick does; a text that is no entry chooses nothing.
class PickBox : public ComboBoxAdapter {
public:
    PickBox(QComboBox *box, std::function<void()> pick) : ComboBoxAdapter(box), m_combo(box), m_pick(std::move(pick))
    {
        QObject::connect(box, &QComboBox::activated, box, [this] { m_pick(); });
    }
    void addItem(const QString &text) override
    {
        const bool none = m_combo->currentIndex() < 0;
        ComboBoxAdapter::addItem(text);
        if (none)
            m_combo->setCurrentIndex(-1);
    }
    void setCurrentIndex(int index) override
    {
        if (index < 0 || index >= count()) {
            m_combo->setCurrentIndex(-1);
            return;
        }
        m_combo->setCurrentIndex(index);
        m_pick();
    }
    void setText(const QString &text) override
    {
        const int i = findText(text);
        if (i >= 0)
            setCurrentIndex(i);
    }
    void setSelected(int index, bool selected) override
    {
        if (selected)
            setCurrentIndex(index);
    }

private:
    QComboBox *m_combo;
    std::function<void()> m_pick;
};
