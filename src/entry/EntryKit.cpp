#include "EntryKit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

QPushButton *entryButton(QWidget *parent, const char *caption, const char *name, const char *tip)
{
    auto *b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromUtf8(name));
    b->setAutoDefault(false);
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    return b;
}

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
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("Pro"));
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

Progress barProgress(QProgressBar *bar)
{
    Progress p;
    p.visible = [bar](bool v) { bar->setVisible(v); };
    int last = -1;
    p.value = [bar, last](double v) mutable {
        const int value = qBound(0, int(v), 100);
        if (value == last)
            return;
        last = value;
        bar->setValue(value);
    };
    return p;
}
