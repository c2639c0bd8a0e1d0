#pragma once

#include "ListBoxAdapters.h"

#include <QListWidget>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <optional>

class QPushButton;

// The pieces that every dialog of the program repeats.

// A row (or column) of push buttons with the given captions. The default
// button answers Enter; the cancel button answers Escape by being clicked,
// so its handler runs as if the user had pressed it (a dialog's "返回"
// often does more than close).
class ButtonRow : public QWidget {
public:
    enum Role { Plain, Default, Cancel };

    explicit ButtonRow(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    QPushButton *add(const QString &caption, Role role = Plain);
    // The button of that caption, nullptr when none has it.
    QPushButton *button(const QString &caption) const;

private:
    QList<QPushButton *> m_buttons;
};

// A box for a number, keeping out what cannot become one while the user
// types or pastes: digits, one point in a decimal box, a leading minus
// sign where the box allows one. A keystroke that would break the number
// is refused as a whole, so a letter typed into the middle leaves the rest
// as it was. Full-width digits, point and minus from a Chinese input method
// are taken as their plain forms.
class NumberBox : public QLineEdit {
public:
    enum Kind { Integer, Decimal };
    enum Sign { Unsigned, Signed };

    explicit NumberBox(Kind kind = Decimal, Sign sign = Unsigned, QWidget *parent = nullptr);

    // The number shown, nothing while the box is empty or holds only a sign
    // or a point.
    std::optional<double> value() const;
    // Shows v in its shortest form ("1.5", "21"); a whole-number box
    // shows it rounded.
    void setValue(double v);

private:
    Kind m_kind;
};

// A list of tick boxes (classes, subjects). The ListBox view lets the list
// fillers and selection readers work on it.
class TickList : public QListWidget {
    Q_OBJECT
public:
    explicit TickList(QWidget *parent = nullptr);

    // Replaces the items, all unticked.
    void setItems(const QStringList &items);
    QStringList items() const;
    QStringList ticked() const; // in list order
    // Ticks exactly the items named (others are unticked); names not in the
    // list are ignored.
    void setTicked(const QStringList &names);
    void setAllTicked(bool ticked);

    ListBox &box() { return m_box; }

Q_SIGNALS:
    // A tick changed, by the user or by the program.
    void tickChanged(int row, bool ticked);

private:
    ListWidgetAdapter m_box;
};
