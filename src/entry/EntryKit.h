#pragma once

#include "platform/ui/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QProgressBar;
class QPushButton;
class QWidget;

// Controls as the entry windows make them.
// A drop-down list that accepts no typing.
QComboBox *entrySelector(QWidget *parent, const char *name, const char *tip = nullptr, int width = 8);
QProgressBar *entryProgressBar(QWidget *parent);
// The bar as long work drives it (0 to 100), painted as it moves.
Progress barProgress(QProgressBar *bar);
// Of a selector's entries only those the user may write stay, so that no
// grade or subject outside the rights can be chosen: the grades of a grade
// selector, the subjects of a subject selector.
void keepWritableGrades(QComboBox *box);
void keepWritableSubjects(QComboBox *box);

// The selectors' texts of the rows a window's grid shows. A pick the grid
// cannot follow (the file refused a row typed there, told) takes them back,
// so that what is typed next still belongs to the rows shown.
class ShownPicks {
public:
    // The rows shown now are those of these selectors' texts.
    void keep(QList<QComboBox *> boxes);
    // Each selector back to its kept text, without running its pick.
    void restore() const;

private:
    QList<QComboBox *> m_boxes;
    QStringList m_texts;
};
