#pragma once

#include "platform/ui/ListBox.h"

#include <QString>
#include <QStringList>

// The two column lists of the score-list dialogs: "待选栏目" (waiting) and
// "已选栏目" (chosen, in report order), with the subjects ticked in the
// dialog's subject list and the total mode ("显示总分一、总分二": the two extra
// totals and their ranks instead of 总分 and its ranks). Works on list
// boxes, so it runs without widgets; ColumnListsPanel puts it on a dialog.
class ColumnChoice {
public:
    ColumnChoice(ListBox &waiting, ListBox &chosen, const ListBox &subjects)
        : lstWaitSelCols(waiting), lstSelCols(chosen), lstSubs(subjects)
    {
    }

    bool totalMode = false; // checkZFOneAndTwo ticked

    // The letter-grade dialogs' lists: a letter column (the subject and
    // "等级") chosen and removed with each ticked subject; or the fixed
    // columns "等级" and "等级名次", added after the totals when missing.
    struct Options {
        bool letterColumns = false;
        bool letterSummary = false;
    };
    Options options;

    bool isFixedCol(const QString &caption) const;
    bool isColListed(const QString &caption) const;
    int getSelColIndex(const QString &caption) const;
    int getWaitColIndex(const QString &caption) const;
    // Removes the extra-total group (true) or the plain-total group (false)
    // from both lists.
    void clearZFCols(bool extraGroup);
    void iniSelCols();
    void iniWaitSelCols();

    // The buttons; each does nothing on an empty list or without a current
    // caption. "<" refuses a subject with a message.
    void cmdToLeft_Click();
    void CmdToRight_Click();
    void cmdAllToleft_Click();
    void cmdAllToRight_Click();
    void CmdUpEx_Click();
    void cmdDownEX_Click();

    // The chosen captions in report order.
    QStringList selCols() const { return lstSelCols.items(); }
    QStringList tickedSubjects() const;

private:
    ListBox &lstWaitSelCols;
    ListBox &lstSelCols;
    const ListBox &lstSubs;
};

// The footnote of the total mode for the ticked subjects and the two
// compositions of a grade (subject names joined by "+"): which ticked
// subjects each extra total holds. A subject belongs to a total only when
// the composition names it whole. Empty outside the total mode.
QString zfOneTwoFootnote(bool totalMode, const QStringList &ticked, const QString &zf1, const QString &zf2);
