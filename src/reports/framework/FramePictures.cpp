/*
 * Draws the small pictures of the report dialogs with QPainter: the pixmap functions return
 * finished images, while the paper widget paints its sheet on demand and lays four red margin
 * lines over it as child frames. Painting and line placing go by the same sheet rectangle, so both
 * follow a resize together.
 */
#include "FramePictures.h"

#include <QFrame>
#include <QPainter>

QPixmap sheetPicture(bool landscape)
{
    const QSize size = landscape ? QSize(44, 32) : QSize(32, 44);
    // Four pixels more than the sheet each way, because the outline starts at 1 and drawRect
    // reaches one pixel past the given width: 44 wide ends at x = 45 of 48.
    QPixmap pix(size + QSize(4, 4));
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(QRect(QPoint(1, 1), size));
    p.setPen(QPen(Qt::gray, 1));
    for (int y = 8; y < size.height() - 4; y += 5)
        p.drawLine(6, y, size.width() - 4, y);
    return pix;
}

QPixmap classNamesPicture(bool chinese)
{
    QPixmap pix(150, 190);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(1, 1, 147, 187);
    const char16_t *names[4] = {u"一班", u"二班", u"三班", u"四班"};
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < 4; ++i) {
        const QRect block(10 + (i % 2) * 68, 12 + (i / 2) * 88, 60, 78);
        p.setPen(Qt::black);
        const QString caption = chinese ? QString::fromUtf16(names[i]) : QStringLiteral("%1班").arg(i + 1);
        p.drawText(QRect(block.left(), block.top(), block.width(), 16), Qt::AlignCenter, caption);
        p.setPen(QPen(Qt::gray, 1));
        for (int r = 0; r < 5; ++r)
            p.drawLine(block.left(), block.top() + 20 + r * 12, block.right(), block.top() + 20 + r * 12);
        p.drawLine(block.left() + 20, block.top() + 20, block.left() + 20, block.top() + 68);
    }
    return pix;
}

PaperPicture::PaperPicture(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(110, 150);
    auto line = [this](QFrame::Shape shape) {
        auto *f = new QFrame(this);
        f->setFrameShape(shape);
        f->setStyleSheet(QStringLiteral("color: red"));
        f->hide();
        return f;
    };
    left = line(QFrame::VLine);
    right = line(QFrame::VLine);
    top = line(QFrame::HLine);
    bottom = line(QFrame::HLine);
}

QRect PaperPicture::sheet() const
{
    // Five pixels stay free on each side, and the width is 21/30 of the height unless the widget
    // is too narrow: at 110 by 150, h = 140 and w = min(100, 98) = 98.
    const int h = height() - 10;
    const int w = std::min(width() - 10, h * 21 / 30);
    return QRect((width() - w) / 2, 5, w, h);
}

void PaperPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet());
}

void PaperPicture::resizeEvent(QResizeEvent *)
{
    const QRect s = sheet();
    const int m = std::max(6, s.width() / 10);
    // Each line is three pixels thick and starts one before its margin, so it is centred on it; a
    // sheet 98 wide gives m = 9.
    left->setGeometry(s.left() + m - 1, s.top(), 3, s.height());
    right->setGeometry(s.right() - m - 1, s.top(), 3, s.height());
    top->setGeometry(s.left(), s.top() + m - 1, s.width(), 3);
    bottom->setGeometry(s.left(), s.bottom() - m - 1, s.width(), 3);
}
