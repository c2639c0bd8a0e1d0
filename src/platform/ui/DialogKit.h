#pragma once

#include "ListBoxAdapters.h"
#include "NumberRule.h"

#include <QListWidget>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <limits>
#include <optional>

class QProgressBar;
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

// A push button with its caption, object name and tip (UTF-8 texts). It
// never takes Enter as a default button would: Enter belongs to the grid or
// the box being typed in.
QPushButton *namedButton(QWidget *parent, const char *caption, const char *name, const char *tip = nullptr);

// A progress bar, hidden, that keeps its place in the layout while hidden:
// showing it for long work moves no button under the user's pointer and
// never grows the window.
QProgressBar *progressBar(QWidget *parent);

// A box for a number. It takes a number as typed: while the user types or
// pastes, nothing in the box is rewritten, so "25.7" stays 25.7 and never
// turns into 257. A keystroke that can never belong to a number (a letter,
// a second point, a sign after the first place) is refused as a whole, and
// the box's status hint says so. Full-width digits, point and minus from a
// Chinese input method are taken as their plain forms. Leaving the box, and
// reading it before a button's work, cleans the whole text (blanks around
// it, full-width forms). A text that is no number it takes (a lone "-" or
// ".", "12abc", "1e3", a negative number in a box without sign, a fraction
// in a whole-number box, a whole number past 32 bits) is refused when
// read, with a message naming the box, never turned into another number.
// A whole-number box refuses a fraction unless it is declared to read one
// (RoundedInteger: half to even, 2.5 is 2; WholePart: 2.7 is 2).
// The kinds and signs are those of NumberForm (NumberRule.h).
class NumberBox : public QLineEdit, public NumberForm {
public:
    explicit NumberBox(Kind kind = Decimal, Sign sign = Unsigned, QWidget *parent = nullptr);

    // The number shown, nothing while the box is empty or holds no number
    // it takes.
    std::optional<double> value() const;
    // Shows v in its shortest form ("1.5", "21"); a whole-number box
    // shows it as it reads it.
    void setValue(double v);

private:
    Kind m_kind;
};

// Makes any line edit (or the edit line of a combo box) a number box as
// above; name is what messages call it ("每个考室的考生数").
void makeNumberBox(QLineEdit *box, const QString &name, NumberBox::Kind kind,
                   NumberBox::Sign sign = NumberBox::Unsigned);
// The largest number a number box takes (100 for a percentage); above it
// the text is refused when read.
void setNumberBoxMost(QLineEdit *box, double most);
bool isNumberBox(const QLineEdit *box);

// The clean text of the number a box holds as it stands ("26" for 25.7 in
// a box that rounds), empty while it holds none it takes: for what follows
// the box while it is typed into (a list of classes).
QString numberBoxText(const QLineEdit *box);
// The number a box holds as it stands, nothing while it is empty or holds
// a text it cannot take (takeNumberBox tells the user why). Only a number
// box holds a number: any other box gives nothing.
std::optional<double> numberBoxValue(const QLineEdit *box);
// Cleans a number box as when the user leaves it. False when it holds a
// text it cannot take: the message naming the box is shown and the box
// gets the focus. An empty box passes; the caller decides what empty means.
bool takeNumberBox(QLineEdit *box);
// The same for a box the button cannot do without: an empty box is refused
// too, with a message naming it.
bool takeFilledNumberBox(QLineEdit *box);
// The same for every number box of a window, before a button's work;
// the boxes inside except (a panel the work does not read) are left.
bool takeNumberBoxes(QWidget *window, const QWidget *except = nullptr);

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
