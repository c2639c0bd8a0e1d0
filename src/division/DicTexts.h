#pragma once

#include <QString>

// What the division windows check and say, apart from their widgets.

// The class count as the dialogs clean it while it is typed: a number
// becomes the absolute value of its whole part taken downward (3.9 -> 3,
// -2.5 -> 3), other text loses characters from the end until it is one
// (12a -> 12) or empty.
QString cleanClassCount(const QString &text);

// The platform's choice before a division dialog opens; empty when it
// passes, else the message to show.
struct DicChoice {
    QString desYear, desGrade;
    QString souYear, souGrade, souTestt;
    int testtCount = 0; // exam types offered for the source
};
QString checkDicInput(const DicChoice &c);

// The questions and reports of the runs ("平衡分班" or "进度分班").
QString balanceQuestion(const QString &desYear, const QString &desGrade);
QString progressQuestion(const QString &desYear, const QString &desGrade);
QString dicSuccessText(const QString &desYear, const QString &desGrade, bool twoSpeed, int unreached);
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
