#pragma once

#include "sheet/SheetFixture.h"

#include "platform/grid/BoundGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

// The sheet school (初一年, classes 1 and 2 of four students, scores of
// 上学期 期末考 only) with helpers to read and write score cells.
struct EntryFixture : SheetFixture {
    const QString grade = QStringLiteral("初一年");

    // The student of class cls and number num.
    qint64 idOf(int cls, int num)
    {
        return scalar(QStringLiteral("SELECT ID FROM tXNCN WHERE Year=? AND Grade=1 AND cls=? AND num=?"), {year, cls, num})
            .toLongLong();
    }
    QVariant scoreOf(const QString &table, const QString &xueqi, const QString &testt, qint64 id, const QString &field)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE Year=? AND XueQi=? AND TestT=? AND Grade=1 AND ID=?")
                          .arg(field, table),
                      {year, xueqi, testt, id});
    }
    void setScore(const QString &xueqi, const QString &testt, qint64 id, const QString &field, const QVariant &value)
    {
        gDB.exec(QStringLiteral("UPDATE tHSR SET [%1]=? WHERE Year=? AND XueQi=? AND TestT=? AND Grade=1 AND ID=?").arg(field),
                 {value, year, xueqi, testt, id});
    }
};


// Picks an entry of a selector as a user does (its activated signal).
inline bool pick(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
    return true;
}

// Types text into a cell key by key and leaves it for the cell of column
// leaveTo in the same row: the cell is stored, the row stays pending.
inline QString typeCell(BoundGrid *grid, int row, int column, const QString &text, int leaveTo)
{
    grid->setCurrentCell(row, column);
    grid->view()->edit(grid->model()->index(row, column));
    QLineEdit *editor = nullptr;
    for (QLineEdit *e : grid->view()->viewport()->findChildren<QLineEdit *>())
        if (!e->isHidden())
            editor = e;
    if (!editor)
        return QStringLiteral("<no editor>");
    editor->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor, &erase);
    for (QChar c : text) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    const QString typed = editor->text();
    grid->setCurrentCell(row, leaveTo);
    return typed;
}
