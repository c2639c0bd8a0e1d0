#pragma once

#include "BandColumns.h"
#include "BandTable.h"

#include <QWidget>
#include <array>
#include <functional>

class BoundGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class AppError;

// The band definition of the score-band dialogs: the choice between equal
// steps (three boxes) and the band grid over a band table, whose rows are
// stored as each row is left. A dialog puts it on its tab, says which
// table it edits and what the fill takes, and reads the bands back.
class ShuduanGrid : public QWidget {
    Q_OBJECT
public:
    explicit ShuduanGrid(QWidget *parent = nullptr);

    // The dialog's part of the fill: whether a subject is ticked, the
    // maximum, and the message when none is ticked.
    std::function<bool()> subjectTicked;
    std::function<float()> fillMaximum;
    QString fillRefusal = QStringLiteral("请您指定科目以便求总分!");
    // What a database without the band table or its Id column is told
    // (empty: the cause as it is).
    QString oldDatabaseText;

    // Opens the table's rows in the grid (the last step of the start-up).
    void bindShuduanGrid(const BandTable &table);
    const BandTable &bandTable() const { return m_table; }

    void optZongFen_Click(int index);
    void cmdTianChong_Click();
    void cmddel_Click();
    void delShuduanRow();
    void delShuduanRow(int row);

    bool dengCha() const; // "等差间隔" chosen
    int rowCount() const; // rows of the grid, the new-row line not counted
    // The rows as the grid shows them (stored first).
    QVector<std::pair<float, float>> gridRows();

    QGroupBox *Fram;
    std::array<QRadioButton *, 2> optZongFen;
    QGroupBox *fraZongFenDengCha;
    QLineEdit *txtShangxian, *txtXiaXian, *txtjiange;
    QWidget *FraZongFenDim;
    QLabel *gridCaption;
    BoundGrid *grid;
    QPushButton *cmdTianChong, *cmddel;

private:
    void tell(const AppError &error, const QString &prefix);
    BandTable m_table;
};
