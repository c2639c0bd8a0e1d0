#pragma once

// The text boxes of the import dialogs.

#include <QLineEdit>

// A text box that serves as a label.
inline QLineEdit *labelBox(const QString &text, QWidget *parent)
{
    auto *box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    box->setFrame(false);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMaximumWidth(64);
    return box;
}

// A box that shows what the opener put into it.
inline QLineEdit *shownBox(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setReadOnly(true);
    return box;
}
