#pragma once

#include "TeacherEvaluation.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The five rows of the weighted evaluation value, each "(" weight operator
// item ")" marked ① to ⑤, in a frame captioned name + "=① + ② + ③ + ④ +
// ⑤", with the formula box txttips below; and the box "交叉统计" with its
// note, which the dialog lays on its level-names page. The component keeps
// txttips and the note up to date; the dialog writes its footnote from the
// signals.
//
// Construct, place CheckJiaoCha and lblDengjiTongJi, then call
// iniCmbOperator() and iniCmbItem() at the end of the dialog's start-up:
// their selections raise the click signals as the user's would.
class EvaluationRows : public QWidget {
    Q_OBJECT
public:
    // The order of the controls in a row.
    enum class Order { WeightFirst, ItemFirst };

    // name: "教师评估值", "班主任评估值".
    EvaluationRows(const QString &name, Order order, QWidget *parent = nullptr);
    ~EvaluationRows() override;

    std::array<QLineEdit *, 5> txtVal;
    std::array<QComboBox *, 5> CmbOperator;
    std::array<QComboBox *, 5> cmbitem;
    QGroupBox *frame;
    QLineEdit *txttips;
    // Laid out by the dialog (they start without a parent).
    QPointer<QCheckBox> CheckJiaoCha;
    QPointer<QLabel> lblDengjiTongJi;

    void iniCmbOperator();
    void iniCmbItem();
    // The formula of the rows as they stand.
    QString showPingGuFormula() const;
    // The rows for the evaluation (texts unchanged).
    QVector<PingGuRow> rows() const;
    // The output check, after the weight boxes (number boxes, a sign
    // allowed) were taken whole: empty weights get their row's default,
    // others the shortest text of their number; each box that changes
    // raises weightChanged.
    void normaliseWeights();
    bool cross() const;
    // The footnote that a click of "交叉统计" or a class writes.
    QString threeLineFootnote(const QString &classTitle) const;

    void CheckJiaoCha_Click();

Q_SIGNALS:
    void weightChanged(int row);
    void operatorClicked(int row);
    void itemClicked(int row);
    // After the note has followed the box.
    void jiaoChaClicked();

private:
    void showFormula();
    QString m_name;
};
