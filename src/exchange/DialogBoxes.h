#pragma once

// The text boxes of the import dialogs.

#include "ScoreFileLayout.h"
#include "platform/ui/DialogKit.h"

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

// The row box of every import, "Excel文件中的最大行数": the last sheet row
// to read, the nearest whole number to what is typed (2.7 reads 3); a
// cleared box, 0 or a negative number reads the default rows.
inline QLineEdit *rowLimitBox(QWidget *parent)
{
    auto *box = new QLineEdit(QString::number(ScoreFile::kDefaultLastRow), parent);
    box->setToolTip(QStringLiteral("Excel文件中的最大行数(或整个年段的人数)"));
    box->setMaximumWidth(70);
    makeNumberBox(box, QStringLiteral("Excel文件中的最大行数"), NumberBox::RoundedInteger, NumberBox::Signed);
    return box;
}

// The last row a row box gives, once takeNumberBox has passed it.
inline int rowLimitOf(const QLineEdit *box)
{
    return ScoreFile::lastRowOf(numberBoxText(box));
}
