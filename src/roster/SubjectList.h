#pragma once

#include <QString>
#include <QVector>

// The subjects as the subject dialog lists them, and the score grid's choice
// of them.

struct ListedSubject {
    QString subject;
    bool shown = false; // iVisible 1
};

// The subjects of tsubs that are not deleted, in table order.
QVector<ListedSubject> listedSubjects();

// Whether a name (trimmed) may be a subject: none of the fifteen captions
// the program gives its own columns.
bool isAllowedSubName(const QString &name);

// Stores which subjects the score grid shows, in one transaction; a subject
// of tsubs that is not in the list (a deleted one) keeps its value.
void saveSubVisibility(const QVector<ListedSubject> &subjects);
// Of the subjects given, those whose stored visibility differs.
QVector<ListedSubject> changedVisibility(const QVector<ListedSubject> &subjects);
