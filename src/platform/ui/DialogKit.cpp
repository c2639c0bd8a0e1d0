/*
 * Builds the buttons, number boxes, tick lists and progress bars that dialogs share. A number box
 * is a line edit with a NumberGuard as its child: the guard checks keystrokes as a validator,
 * cleans the text when the focus leaves, and does the reading for the free functions, which find
 * it through guardOf(). ButtonRow handles Escape with a filter that follows the row from window to
 * window. TickList stores the last reported tick in each item, so that it can tell a moved tick
 * from other changes.
 */
#include "DialogKit.h"

#include "Messages.h"
#include "NumberRule.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QToolTip>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace {

// Escape reaching the window clicks the cancel button. Installed on the
// window when the row is shown, since the row may be placed after it is made.
class CancelOnEscape : public QObject {
public:
    // The row owns this filter, so m_row outlives it. The button and the window may go earlier and
    // are held by QPointer.
    CancelOnEscape(QWidget *row, QPushButton *cancel) : QObject(row), m_row(row), m_cancel(cancel) {}

    // Moves the filter from the old window to the present one; a call with the window unchanged
    // does nothing.
    void follow()
    {
        QWidget *w = m_row->window();
        if (w == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = w;
        // A row without a parent is its own window. It gets no filter then; RowWatcher calls again
        // once the row is placed.
        if (w != m_row)
            w->installEventFilter(this);
    }

protected:
    // The window sees a key only after the focused widget has let it pass, so a widget that uses
    // Escape itself comes first.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        // Escape is consumed even when the button is hidden or disabled. Otherwise QDialog would
        // close by its own reject(), past the button's handler.
        return true;
    }

private:
    QWidget *m_row;
    QPointer<QPushButton> m_cancel;
    QPointer<QWidget> m_window;
};

// Watches the row itself. ParentChange covers a move of the row; Show covers the case where a
// widget further up was put into another window, which sends the row no ParentChange.
class RowWatcher : public QObject {
public:
    RowWatcher(QWidget *row, CancelOnEscape *filter) : QObject(row), m_filter(filter) { row->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
            m_filter->follow();
        return false;
    }

private:
    CancelOnEscape *m_filter;
};

// Belongs to its box and is deleted with it.
class NumberGuard : public QValidator {
public:
    NumberGuard(QLineEdit *box, const QString &name, NumberBox::Kind kind, NumberBox::Sign sign)
        : QValidator(box), m_box(box), m_name(name), m_kind(kind), m_sign(sign), m_shown(box->text())
    {
        box->installEventFilter(this);
        // The box's own text is already the proposed one while it is checked.
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { m_shown = t; });
    }

    // Judges only whether the text looks like a number; kind, sign and largest value are left to
    // read(), as a number half typed may not meet them yet. It never returns Intermediate, for
    // which QLineEdit would hold back returnPressed and editingFinished.
    State validate(QString &input, int &) const override
    {
        // Same length either way, so the cursor stays where it was.
        input = numberrule::plainText(input);
        // If the program had set "abc", the second test lets each edit through until the box shows
        // something number-like, so the user can delete the old text.
        const QString hint = QStringLiteral("“%1”只能输入数字，刚才按的键没有输入").arg(shownName());
        // A text the program put there is no typing to police.
        if (numberrule::numberLike(input) || !numberrule::numberLike(numberrule::plainText(m_shown))) {
            // Clears only this hint; a reason left by clean() stays.
            if (m_box->statusTip() == hint)
                m_box->setStatusTip(QString());
            return Acceptable;
        }
        m_box->setStatusTip(hint);
        // A status tip alone shows when the pointer enters the box; the event shows it at once.
        QStatusTipEvent tip(hint);
        QCoreApplication::sendEvent(m_box, &tip);
        // Shown above the box, briefly: below it the tip would sit over the
        // dialog's buttons and take the next click.
        if (m_box->isVisible())
            QToolTip::showText(m_box->mapToGlobal(QPoint(0, -44)), hint, m_box, QRect(), 3000);
        return Invalid;
    }

    NumberReading read() const { return readNumberText(m_box->text(), shownName(), m_kind, m_sign, m_most); }
    void setMost(double most) { m_most = most; }
    QString name() const { return shownName(); }

    // Cleans the box; false for a text it cannot take.
    bool clean() const
    {
        // Empty counts as clean, and only Refused fails. A refused text stays in the box for the
        // user to correct.
        const NumberReading r = read();
        if (r.state == NumberReading::Refused) {
            m_box->setStatusTip(r.why);
            return false;
        }
        m_box->setStatusTip(QString());
        // setText() drops the selection, the cursor's place and the undo history, so a text
        // already clean is left alone.
        if (r.text != m_box->text())
            m_box->setText(r.text);
        return true;
    }

protected:
    // The filter runs before the box handles FocusOut, so slots on editingFinished already see the
    // cleaned text. The result is ignored: the user may leave a refused text, and takeNumberBox()
    // reports it later.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            clean();
        return false;
    }

private:
    // Looked up at each call, so an accessible name set after the box was made still counts.
    // NumberBox relies on this, as it passes an empty name.
    QString shownName() const
    {
        if (!m_name.isEmpty())
            return m_name;
        if (!m_box->accessibleName().isEmpty())
            return m_box->accessibleName();
        return QStringLiteral("数字框");
    }

    QLineEdit *m_box;
    QString m_name;
    NumberBox::Kind m_kind;
    NumberBox::Sign m_sign;
    QString m_shown; // the text last taken
    // No upper bound until setMost() gives one.
    double m_most = std::numeric_limits<double>::infinity();
};

NumberGuard *guardOf(const QLineEdit *box)
{
    return box ? box->findChild<NumberGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Brings the page of a tab widget that holds w to the front.
void showPageOf(QWidget *w)
{
    // A QTabWidget keeps its pages in an inner stack, so a page's grandparent is the tab widget.
    // The walk goes on to the window, which also brings forward the outer pages of nested tabs.
    for (QWidget *p = w; p && !p->isWindow(); p = p->parentWidget()) {
        QWidget *stack = p->parentWidget();
        if (!stack)
            break;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()); tabs && tabs->indexOf(p) >= 0)
            tabs->setCurrentWidget(p);
    }
}

// Where an item keeps the tick last passed on.
constexpr int kTickShown = Qt::UserRole + 101;

} // namespace

ButtonRow::ButtonRow(QWidget *parent, Qt::Orientation orientation) : QWidget(parent)
{
    auto *layout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A row sits at the right, a column at the top.
    layout->addStretch();
}

// In a row the buttons follow the stretch; in a column they go before it. With the stretch and two
// buttons count() is 3, so the third goes in at index 2 and the stretch stays last.
QPushButton *ButtonRow::add(const QString &caption, Role role)
{
    auto *b = new QPushButton(caption, this);
    auto *layout = static_cast<QBoxLayout *>(this->layout());
    if (layout->direction() == QBoxLayout::LeftToRight)
        layout->addWidget(b);
    else
        layout->insertWidget(layout->count() - 1, b);
    if (role == Default)
        b->setDefault(true);
    if (role == Cancel) {
        // follow() serves a row that is already in its window, the watcher one that is placed
        // later. Both objects are children of the row.
        auto *filter = new CancelOnEscape(this, b);
        filter->follow();
        new RowWatcher(this, filter);
    }
    m_buttons << b;
    return b;
}

QPushButton *ButtonRow::button(const QString &caption) const
{
    for (QPushButton *b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

NumberBox::NumberBox(Kind kind, Sign sign, QWidget *parent) : QLineEdit(parent), m_kind(kind)
{
    makeNumberBox(this, QString(), kind, sign);
}

std::optional<double> NumberBox::value() const
{
    return numberBoxValue(this);
}

// Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3. WholePart shows 2.7 as 2; the other
// whole-number kinds round half to even, 2.5 to 2 and 3.5 to 4.
void NumberBox::setValue(double v)
{
    setText(m_kind == Decimal     ? QString::number(v, 'g', 15)
            : m_kind == WholePart ? QString::number(qint64(std::floor(v)))
                                  : QString::number(qint64(numberrule::roundHalfEven(v))));
}

// The old guard goes first, and its filter and connection with it, so that guardOf() finds just
// one. The new guard has no upper bound, so setNumberBoxMost() must come after this call.
void makeNumberBox(QLineEdit *box, const QString &name, NumberBox::Kind kind, NumberBox::Sign sign)
{
    if (NumberGuard *old = guardOf(box))
        delete old;
    box->setValidator(new NumberGuard(box, name, kind, sign));
}

void setNumberBoxMost(QLineEdit *box, double most)
{
    if (NumberGuard *guard = guardOf(box))
        guard->setMost(most);
}

bool isNumberBox(const QLineEdit *box)
{
    return guardOf(box) != nullptr;
}

// A line edit without a guard gives its raw text here, whereas numberBoxValue() gives nothing for
// it.
QString numberBoxText(const QLineEdit *box)
{
    const NumberGuard *guard = guardOf(box);
    if (!guard)
        return box->text();
    const NumberReading r = guard->read();
    return r.state == NumberReading::Number ? r.text : QString();
}

std::optional<double> numberBoxValue(const QLineEdit *box)
{
    const NumberGuard *guard = guardOf(box);
    if (!guard)
        return std::nullopt;
    const NumberReading r = guard->read();
    if (r.state != NumberReading::Number)
        return std::nullopt;
    return r.value;
}

// A box without a guard passes. The page is raised before the focus is set, so that the box is in
// view when the message names it.
bool takeNumberBox(QLineEdit *box)
{
    const NumberGuard *guard = guardOf(box);
    if (!guard || guard->clean())
        return true;
    const QString why = guard->read().why;
    showPageOf(box);
    box->setFocus();
    box->selectAll();
    msgInfo(why);
    return false;
}

bool takeFilledNumberBox(QLineEdit *box)
{
    // A refused text has had its message by now, so only one is shown. After this, only emptiness
    // is left to test.
    if (!takeNumberBox(box))
        return false;
    const NumberGuard *guard = guardOf(box);
    if (!guard || guard->read().state != NumberReading::Empty)
        return true;
    showPageOf(box);
    box->setFocus();
    msgInfo(QStringLiteral("“%1”不能为空，请填上数字!").arg(guard->name()));
    return false;
}

bool takeNumberBoxes(QWidget *window, const QWidget *except)
{
    // Stops at the first refusal, so the user gets one message at a time and the boxes after it
    // are not yet cleaned.
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        if (!(except && except->isAncestorOf(box)) && !takeNumberBox(box))
            return false;
    return true;
}

TickList::TickList(QWidget *parent) : QListWidget(parent), m_box(this, true)
{
    // itemChanged also comes for a new text: pass on only a tick that moved.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // A new item has no stored tick: unticked, it stores false silently; ticked, it stores
        // true and emits. A later change of text finds the same tick and returns.
        const bool ticked = item->checkState() == Qt::Checked;
        const QVariant was = item->data(kTickShown);
        if (was.isValid() && was.toBool() == ticked)
            return;
        {
            // setData() would emit itemChanged again, so signals are blocked for it. The tick is
            // stored before tickChanged goes out, so a slot that changes it again is compared with
            // the right value.
            const QSignalBlocker quiet(this);
            item->setData(kTickShown, ticked);
        }
        if (was.isValid() || ticked)
            Q_EMIT tickChanged(row(item), ticked);
    });
}

void TickList::setItems(const QStringList &items)
{
    m_box.clear();
    for (const QString &t : items)
        m_box.addItem(t);
}

QStringList TickList::items() const
{
    return m_box.items();
}

QStringList TickList::ticked() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i)
        if (m_box.isSelected(i))
            out << m_box.itemText(i);
    return out;
}

// Goes by text, so rows with the same text are treated alike.
void TickList::setTicked(const QStringList &names)
{
    for (int i = 0; i < count(); ++i)
        m_box.setSelected(i, names.contains(m_box.itemText(i)));
}

void TickList::setAllTicked(bool ticked)
{
    for (int i = 0; i < count(); ++i)
        m_box.setSelected(i, ticked);
}

QProgressBar *progressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    QSizePolicy policy = bar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    bar->setSizePolicy(policy);
    // A child never hidden explicitly would appear together with its parent.
    bar->hide();
    return bar;
}

QPushButton *namedButton(QWidget *parent, const char *caption, const char *name, const char *tip)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    // In a QDialog push buttons are auto-default and would take Enter while focused.
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    return b;
}
