/*
 * Supplies the entry windows with ready-made selectors and a progress bar, trims selectors to what
 * the user may write, and remembers selector texts so that a pick can be taken back.
 */
#include "EntryKit.h"

#include "platform/ui/DialogKit.h"
#include "shell/WriteRights.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <utility>

QComboBox *entrySelector(QWidget *parent, const char *name, const char *tip, int width)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setEditable(false);
    box->setMinimumContentsLength(width);
    if (tip)
        box->setToolTip(QString::fromUtf8(tip));
    return box;
}

QProgressBar *entryProgressBar(QWidget *parent)
{
    QProgressBar *bar = progressBar(parent);
    bar->setObjectName(QStringLiteral("Pro"));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    return bar;
}

Progress barProgress(QProgressBar *bar)
{
    Progress p;
    p.visible = [bar](bool v) { bar->setVisible(v); };
    int last = -1;
    // The value is cut to a whole number from 0 to 100, and a repeat is dropped to save repaints:
    // 41.2 sets 41, 41.9 then does nothing, and 150 sets 100. Since last starts at -1, the first
    // value is always set. It is held by value in the lambda, so a copy of the callback counts on
    // its own.
    p.value = [bar, last](double v) mutable {
        const int value = qBound(0, int(v), 100);
        if (value == last)
            return;
        last = value;
        bar->setValue(value);
    };
    return p;
}

namespace {

void keepWritable(QComboBox *box, const std::function<bool(const QString &)> &writable)
{
    const QString current = box->currentText();
    // Going backwards keeps the indexes still to be visited valid after a removal. Empty entries
    // stay, as they name nothing to check.
    for (int i = box->count() - 1; i >= 0; --i)
        if (!box->itemText(i).isEmpty() && !writable(box->itemText(i)))
            box->removeItem(i);
    // What was shown and is gone is not chosen in its stead by the box.
    if (box->findText(current) < 0)
        box->setCurrentIndex(-1);
}

} // namespace

void keepWritableGrades(QComboBox *box)
{
    const WriteRights rights;
    if (!rights.all())
        keepWritable(box, [&](const QString &grade) { return rights.grade(grade); });
}

void keepWritableSubjects(QComboBox *box)
{
    const WriteRights rights;
    if (!rights.all())
        keepWritable(box, [&](const QString &subject) { return rights.subject(subject); });
}

void ShownPicks::keep(QList<QComboBox *> boxes)
{
    m_boxes = std::move(boxes);
    m_texts.clear();
    // The loop reads m_boxes because the parameter has just been moved from.
    for (const QComboBox *box : m_boxes)
        m_texts << box->currentText();
}

void ShownPicks::restore() const
{
    // A pick runs on the box's activation, which setting the index is not.
    for (int i = 0; i < m_boxes.size() && i < m_texts.size(); ++i)
        m_boxes[i]->setCurrentIndex(m_boxes[i]->findText(m_texts[i]));
}
