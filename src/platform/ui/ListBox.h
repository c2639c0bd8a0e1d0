#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// What the procedures of the program need of a combo box or a list box, so
// that list fillers and selection readers run without widgets. "Selected"
// means ticked in a list of tick boxes, otherwise selected.
class ListBox {
public:
    virtual ~ListBox() = default;

    virtual void clear() = 0;
    virtual void addItem(const QString &text) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    virtual void setItemText(int index, const QString &text) = 0;
    virtual void removeItem(int index) = 0;

    // The current item, -1 when none.
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
    // A combo box's text, a list's current item text.
    virtual QString text() const = 0;
    // Chooses the item of that text; a box that can show other texts shows it.
    virtual void setText(const QString &text) = 0;

    virtual bool isSelected(int index) const = 0;
    virtual void setSelected(int index, bool selected) = 0;

    int selectedCount() const;
    QStringList items() const;
    int findText(const QString &text) const; // exact match, -1 if absent
};

// A list held in memory: the stand-in for a box in tests and in code that
// fills a list before a window shows it.
class MemoryListBox : public ListBox {
public:
    explicit MemoryListBox(bool editable = true) : m_editable(editable) {}
    void clear() override;
    void addItem(const QString &text) override;
    int count() const override { return int(m_items.size()); }
    QString itemText(int index) const override;
    void setItemText(int index, const QString &text) override;
    void removeItem(int index) override;
    int currentIndex() const override { return m_current; }
    void setCurrentIndex(int index) override;
    QString text() const override;
    void setText(const QString &text) override;
    bool isSelected(int index) const override;
    void setSelected(int index, bool selected) override;

private:
    struct Item {
        QString text;
        bool selected = false;
    };
    std::vector<Item> m_items;
    int m_current = -1;
    QString m_freeText; // shown text when it is no item
    bool m_editable;
};
