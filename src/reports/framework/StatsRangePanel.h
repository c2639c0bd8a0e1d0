#pragma once

#include "core/ScoreEngine.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct StatsApplyRequest;
struct TongjiFanWei;

// The statistics range and the student scope with their 应用 button, as
// every report dialog and the user-defined tables show them: one panel, so
// that the same stored setting is read by the same number rules everywhere.
// The threshold is a number box, the grade rank a whole-number box (2.7 is
// 2); a text either cannot take is refused with the box's name.
class StatsRangePanel : public QWidget {
public:
    explicit StatsRangePanel(QWidget *parent = nullptr);

    std::array<QRadioButton *, 4> OptFanWei; // 全部范围, 总分大于, 年段前, 班级前X名
    QLineEdit *txtZongFen, *txtNjQianJiming;
    QPushButton *cmdClsQianJiming, *CmdApply;
    QCheckBox *blnMingciBulianxu, *checkQuekaoSts;
    std::array<QRadioButton *, 3> optStudents; // 全部考生, 本校学籍, 外校学籍

    // Shows a stored range (the caller runs its click handlers).
    void showRange(const TongjiFanWei &f);
    int range() const;
    int scope() const;
    // The boxes as the number rule reads them; 0 while empty or refused.
    float threshold() const;
    qint32 rankLimit() const;
    // Cleans both boxes as when the user leaves them: false, told with the
    // box's name, for a text one cannot take.
    bool takeBoxes();
    // The request of 应用 without its subjects and classes.
    StatsApplyRequest request() const;
    RankStyle rankStyle() const;
};
