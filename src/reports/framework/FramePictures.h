#pragma once

#include <QPixmap>
#include <QWidget>

class QFrame;

// The small pictures of the report dialogs, drawn rather than stored.

// A sheet standing (portrait) or lying (landscape).
QPixmap sheetPicture(bool landscape);
// A sample page of four small tables headed 一班..四班 or 1班..4班.
QPixmap classNamesPicture(bool chinese);

// The paper with a line per margin, hidden until its box has the focus.
class PaperPicture : public QWidget {
public:
    explicit PaperPicture(QWidget *parent = nullptr);
    QFrame *left, *right, *top, *bottom;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QRect sheet() const;
};
