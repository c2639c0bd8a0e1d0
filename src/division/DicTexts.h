#pragma once

#include <QString>
#include <QStringList>

// What the division windows check and say, apart from their widgets.

// A cleaned class count that a run can deal into (1 to 32767 classes):
// empty when it can, else the message to show.
QString checkClassCount(const QString &count);
// The two-speed dialog's class list for a cleaned count: 1班 to N班; none
// for an empty count, 0 or a count past 32767.
QStringList classCountLabels(const QString &count);
// The two-speed dialog with every class ticked: no class is left for the
// other students.
QString progressAllTickedText();

// The platform's choice before a division dialog opens; empty when it
// passes, else the message to show.
struct DicChoice {
    QString desYear, desGrade;
    QString souYear, souGrade, souTestt;
    int testtCount = 0; // exam types offered for the source
    QString souXueqi = {};
    bool gradeHasScores = false; // the source grade has scores of some exam
};
QString checkDicInput(const DicChoice &c);

// The questions and reports of the runs.
QString balanceQuestion(const QString &desYear, const QString &desGrade);
QString progressQuestion(const QString &desYear, const QString &desGrade);
// The arts/science runs' question ("文理平衡分班", "文理进度分班(双进度)").
QString wenliQuestion(const QString &desYear, const QString &desGrade, const QString &runName);
// Every class ticked as science leaves none for the arts students.
QString wenliNoArtsClassText();
// Every class of a stream ticked as first-progress leaves none for the rest.
QString wenliAllFirstText(bool science);
// runName: "平衡分班", "进度分班", "文理平衡分班", "文理进度分班(双进度)".
// unreached: roll students without source scores; unplaced: students of the
// source whom the run gave no class. Each is told when there are any.
QString dicSuccessText(const QString &desYear, const QString &desGrade, const QString &runName, int unreached,
                       int unplaced = 0);
// A run that failed: nothing was changed, and why.
QString dicFailureText(const QString &cause);

QString restoreQuestion(const QString &year, const QString &grade);
QString restoreDoneText(const QString &year, const QString &grade);
QString restoreNoneText();

// The promotion dialog's check of its four choices; empty when it passes.
QString checkShengjiInput(const QString &desYear, const QString &desGrade, const QString &souYear,
                          const QString &souGrade);
QString shengjiQuestion(const QString &desYear, const QString &desGrade, const QString &souYear,
                        const QString &souGrade);
QString shengjiDoneText(const QString &desYear, const QString &desGrade, const QString &souYear,
                        const QString &souGrade);
QString shengjiEmptyText(const QString &souYear, const QString &souGrade);
