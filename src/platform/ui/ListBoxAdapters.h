#pragma once

#include "ListBox.h"

class QComboBox;
class QListWidget;

// A QComboBox seen as a ListBox. Its items carry no selection; isSelected
// tells whether an item is the current one.
class ComboBoxAdapter : public ListBox {
public:
    explicit ComboBoxAdapter(QComboBox *box) : m_box(box) {}
    void clear() override;
    void addItem(const QString &text) override;
    int count() const override;
    QString itemText(int index) const override;
    void setItemText(int index, const QString &text) override;
    void removeItem(int index) override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    QString text() const override;
    void setText(const QString &text) override;
    bool isSelected(int index) const override;
    void setSelected(int index, bool selected) override;

private:
    QComboBox *m_box;
};

// A QListWidget seen as a ListBox. With checkable set, items are tick boxes
// and "selected" is the tick; otherwise it is the widget's selection.
class ListWidgetAdapter : public ListBox {
public:
    ListWidgetAdapter(QListWidget *list, bool checkable) : m_list(list), m_checkable(checkable) {}
    void clear() override;
    void addItem(const QString &text) override;
    int count() const override;
    QString itemText(int index) const override;
    void setItemText(int index, const QString &text) override;
    void removeItem(int index) override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    QString text() const override;
    void setText(const QString &text) override;
    bool isSelected(int index) const override;
    void setSelected(int index, bool selected) override;

private:
    QListWidget *m_list;
    bool m_checkable;
};

// Installs the window system's clipboard for clipboardText().
void installQtClipboard();
