#include "DialogKit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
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
    CancelOnEscape(QWidget *row, QPushButton *cancel) : QObject(row), m_row(row), m_cancel(cancel) {}

    void follow()
    {
        QWidget *w = m_row->window();
        if (w == m_window)
            return;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = w;
        if (w != m_row)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        if (m_cancel && m_cancel->isVisible() && m_cancel->isEnabled())
            m_cancel->click();
        return true;
    }

private:
    QWidget *m_row;
    QPointer<QPushButton> m_cancel;
    QPointer<QWidget> m_window;
};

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

QChar plainForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９')
        return QChar(u'0' + (u - u'０'));
    if (u == u'．' || u == u'。')
        return QLatin1Char('.');
    if (u == u'－')
        return QLatin1Char('-');
    return c;
}

class NumberValidator : public QValidator {
public:
    NumberValidator(bool decimal, bool sign, QObject *parent) : QValidator(parent), m_decimal(decimal), m_sign(sign) {}

    State validate(QString &input, int &) const override
    {
        // Same length either way, so the cursor stays where it was.
        for (QChar &c : input)
            c = plainForm(c);
        bool point = false, digit = false;
        for (int i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isDigit() && c.unicode() < 128)
                digit = true;
            else if (c == QLatin1Char('.') && m_decimal && !point)
                point = true;
            else if (c == QLatin1Char('-') && m_sign && i == 0)
                continue;
            else
                return Invalid;
        }
        return digit || input.isEmpty() ? Acceptable : Intermediate;
    }

    // A sign or point left alone is no number: the box is emptied.
    void fixup(QString &input) const override
    {
        if (std::none_of(input.begin(), input.end(), [](QChar c) { return c.isDigit(); }))
            input.clear();
    }

private:
    bool m_decimal;
    bool m_sign;
};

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
    setValidator(new NumberValidator(kind == Decimal, sign == Signed, this));
}

std::optional<double> NumberBox::value() const
{
    bool ok = false;
    const double v = text().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

void NumberBox::setValue(double v)
{
    setText(m_kind == Integer ? QString::number(std::llround(v)) : QString::number(v, 'g', 15));
}

TickList::TickList(QWidget *parent) : QListWidget(parent), m_box(this, true)
{
    // itemChanged also comes for a new text: pass on only a tick that moved.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const bool ticked = item->checkState() == Qt::Checked;
        const QVariant was = item->data(kTickShown);
        if (was.isValid() && was.toBool() == ticked)
            return;
        {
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
