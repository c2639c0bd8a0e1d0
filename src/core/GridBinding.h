#pragma once

#include "platform/grid/RecordsetModel.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Progress.h"

#include <QString>

#include <functional>

// What the score-grid binding reads and drives of a window: its grid (with
// the rows it is bound to) and its five exam selectors.
struct ScoreGridWindow {
    RecordsetModel &grid;
    const ListBox &CmbYear;
    const ListBox &cmbgrade;
    const ListBox &cmbcls;
    const ListBox &CmbXueqi;
    const ListBox &cmbTesttype;
    // Whether the missing score rows of the class shown may be made: a
    // class outside the user's rights is shown as stored.
    bool makeClassRows = true;
    // Whether the two-paper rows made for a class take a subject's score
    // from its score rows: a subject outside the user's rights stays blank
    // there. None given: every subject.
    std::function<bool(const QString &subject)> copiesScoreOf = {};
};

// Binds the window's grid to the score rows of the exam its selectors name,
// after making sure they exist (one class from its roll, or the whole grade
// when generate is set). The caller lays out the columns afterwards.
void loadScoresToGrid(ScoreGridWindow &window, const Progress &progress, bool generate);
// The same over the two-paper score table.
void loadABScoresToGrid(ScoreGridWindow &window, const Progress &progress, bool generate);

// Lays out a grid bound to tsubdim rows, with the level names as captions.
void iniSubDimGrid(RecordsetModel &grid, bool unused = false);
void iniDengjiCaption(RecordsetModel &grid);
// The name of a level (1 to 4) for a label; an empty stored name gives the
// default name, which is then stored.
void setDengjiLabel(QString &caption, int code);
