#pragma once

#include "ReportJob.h"

#include "core/ScoreEngine.h"

#include <QWidget>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct StatsApplyRequest;
struct TongjiFanWei;

// The panel's controls, under the names every dialog that shows it uses.
struct StatsRangeControls {
    std::array<QRadioButton *, 4> OptFanWei{}; // 全部范围, 总分大于, 年段前, 班级前X名
    QLineEdit *txtZongFen = nullptr, *txtNjQianJiming = nullptr;
    QPushButton *cmdClsQianJiming = nullptr, *CmdApply = nullptr;
    QCheckBox *blnMingciBulianxu = nullptr, *checkQuekaoSts = nullptr;
    std::array<QRadioButton *, 3> optStudents{}; // 全部考生, 本校学籍, 外校学籍
};

// The statistics range and the student scope with their 应用 button, as
// every report dialog and the user-defined tables show them: one panel, so
// that the same stored setting is read by the same number rules everywhere.
// The threshold is a number box, the grade rank a whole-number box that
// rounds half to even (240.5 is 240); a text either cannot take is refused
// with the box's name when the chosen range reads it.
class StatsRangePanel : public QWidget, public StatsRangeControls {
public:
    explicit StatsRangePanel(QWidget *parent = nullptr);

    // Shows a stored range (the caller runs its click handlers).
    void showRange(const TongjiFanWei &f);
    int range() const;
    int scope() const;
    // The boxes as the number rule reads them; the value last shown from
    // the store while a box is empty or holds a text it cannot take.
    float threshold() const;
    qint32 rankLimit() const;
    // Takes the box the chosen range reads (总分大于 for range 1, 年段前几名
    // for range 2) as when the user leaves it: false, told with the box's
    // name, for an empty box or a text it cannot take. The other box is
    // not read.
    bool takeBoxes();
    // The request of 应用 without its subjects and classes.
    StatsApplyRequest request() const;
    RankStyle rankStyle() const;

private:
    float m_storedZongFen = 300;
    qint32 m_storedNjMingci = 240;
};

// A dialog that shows the panel: its controls, and what the class top-X
// dialog asks of the range, answered by the panel.
class StatsRangeCaller : public ClassTopXCaller, public StatsRangeControls {
public:
    int topXScope() const override;
    int topXRange() const override;
    bool topXTakeBoxes() override;
    float topXThreshold() const override;
    qint32 topXRankLimit() const override;
    RankStyle rankStyle() const override;

protected:
    // Takes the panel made for the dialog and its controls.
    void takeRangePanel(StatsRangePanel *panel);
    StatsRangePanel *m_rangePanel = nullptr;
};
