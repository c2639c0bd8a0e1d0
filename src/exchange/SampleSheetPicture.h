#pragma once

#include "BlankScoreFiles.h"

#include <QStringList>
#include <QWidget>
#include <vector>

// A picture of a sample worksheet in the score file layout: column
// letters, row numbers, the caption row and a few invented students.
class SampleSheetPicture : public QWidget {
    Q_OBJECT
public:
    // The plain layout (639 x 310, nine rows), the two-paper one (676 x 269,
    // seven rows) or that of two grades sharing rooms (505 x 307, eleven
    // rows of both grades and two lines of notes below them).
    explicit SampleSheetPicture(ScoreFileKind kind, QWidget *parent = nullptr);
    // Any other sheet: its caption row and rows, at that size.
    SampleSheetPicture(const QStringList &captions, const std::vector<QStringList> &rows, const QSize &size,
                       QWidget *parent = nullptr);

    const QStringList &captions() const { return m_captions; }
    const std::vector<QStringList> &rows() const { return m_rows; }
    const QStringList &notes() const { return m_notes; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_captions;
    std::vector<QStringList> m_rows;
    QStringList m_notes;
};
