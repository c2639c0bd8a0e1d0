#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Marks a change of the file's columns that the program is about to make
// for some subjects (a subject added or removed, a rank column of the
// user-defined tables). A connection guard that refuses changes of the
// schema lets through the changes made while a grant it judged allowed
// lives, and no others. The judge, set by the guard's owner, decides once,
// when the grant is made, from the subjects; grants nest.
class SchemaGrant {
public:
    explicit SchemaGrant(const QStringList &subjects);
    ~SchemaGrant();
    SchemaGrant(const SchemaGrant &) = delete;
    SchemaGrant &operator=(const SchemaGrant &) = delete;

    // The innermost grant alive; null when none.
    static const SchemaGrant *current();
    const QStringList &subjects() const { return m_subjects; }
    // Why the judge refused the change; empty when it allowed it or there
    // is no judge.
    const QString &refusal() const { return m_refusal; }

    // Returns the refusal of a change for those subjects, empty to allow.
    using Judge = std::function<QString(const QStringList &subjects)>;
    static void setJudge(Judge judge);

private:
    QStringList m_subjects;
    QString m_refusal;
    const SchemaGrant *m_outer = nullptr;
};
