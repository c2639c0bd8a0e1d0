#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

// A picture of a sample worksheet in the score file layout: column
// letters, row numbers, the caption row and a few invented students.
class SampleSheetPicture : public QWidget {
    Q_OBJECT
public:
    // twoPapers: the two-paper layout (676 x 269, seven rows); otherwise the
    // plain one (639 x 310, nine rows).
    explicit SampleSheetPicture(bool twoPapers, QWidget *parent = nullptr);
    // Any other sheet: its caption row and rows, at that size.
    SampleSheetPicture(const QStringList &captions, const std::vector<QStringList> &rows, const QSize &size,
                       QWidget *parent = nullptr);

    const QStringList &captions() const { return m_captions; }
    const std::vector<QStringList> &rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_captions;
    std::vector<QStringList> m_rows;
};
