#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

// A score typed into a grid cell: its stored form and the full-mark check
// that every grid taking scores applies before the cell is written.

// Whether a score is at most the subject's full mark for the year and grade
// (100 when no limits row exists), compared in single precision.
bool isWithinMaxs(float score, const QString &subject, const QString &year, const QString &grade);

// The full marks of one year and grade, each subject's read once: for the
// writes of many cells (paste, fills, replace, imports), which test every
// cell as typing does but leave a score above the full mark as it was.
class SubjectFullMarks {
public:
    SubjectFullMarks(const QString &year, const QString &grade) : m_year(year), m_grade(grade) {}
    // Whether a score's stored form (scoreCellValue) is above the subject's
    // full mark; an empty one never is. Throws DbError when the limits
    // cannot be read.
    bool above(const QString &subject, const QString &stored);
    // The same in two steps, for a caller that reads many scores of one
    // subject: the subject's full mark, read once, and a stored form's
    // value (scoreValue) against it.
    float fullMark(const QString &subject);
    static bool above(double value, float fullMark) { return !(float(value) <= fullMark); }

private:
    QString m_year, m_grade;
    QHash<QString, float> m_maxs;
};

// The message shown when a score is above the full mark.
QString scoreAboveFullMarkMessage(const QString &subject);

// The stored form of a score cell: the empty text for anything that is not
// a number, otherwise the number's absolute value in single precision.
QString scoreCellValue(const QString &text);

// Puts a typed score into its stored form and checks it against the
// subject's full mark. Above it, the cell keeps "0" and the message for the
// user is returned; otherwise the empty text. The user is not asked here:
// the grid shows the message. Throws DbError when the limits cannot be read,
// with value already in its stored form.
QString checkTypedScore(QVariant &value, const QString &subject, const QString &year, const QString &grade);
