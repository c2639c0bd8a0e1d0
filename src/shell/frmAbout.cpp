/*
 * Builds the about dialog and draws its picture in code, without an image file. The constructor
 * creates the labels and buttons, stacks the texts beside the picture and connects the two
 * buttons: one accepts the dialog, the other only shows a message. aboutPicture depends on nothing
 * in the dialog and can draw the same picture for other uses at another size.
 */
#include "frmAbout.h"

#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The rule is owned by the parent given, so the caller need not delete it.
QFrame *line(QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// Each position and pen width is a fraction of size, so the drawing scales as a whole. Later
// shapes cover earlier ones: sheet, rows, bars, then the line. A QPixmap needs the QGuiApplication
// to exist first.
QPixmap aboutPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The sheet.
    p.setPen(QPen(QColor(0x24, 0x50, 0x7a), s / 32));
    p.setBrush(QColor(0xfb, 0xfc, 0xfd));
    p.drawRoundedRect(QRectF(s * 0.12, s * 0.06, s * 0.76, s * 0.88), s * 0.06, s * 0.06);
    // Its rows.
    p.setPen(QPen(QColor(0xb4, 0xc2, 0xd0), s / 48));
    // The five rows lie at 0.29, 0.42, 0.55, 0.68 and 0.81 of the height.
    for (int i = 1; i <= 5; ++i)
        p.drawLine(QPointF(s * 0.22, s * (0.16 + 0.13 * i)), QPointF(s * 0.78, s * (0.16 + 0.13 * i)));
    // Bars of a class's scores.
    const qreal heights[] = {0.22, 0.36, 0.30, 0.50};
    // Without this the bars would be outlined with the pen of the rows.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i == 3 ? QColor(0xd9, 0x7b, 0x1f) : QColor(0x2f, 0x6d, 0xa3));
        const qreal x = s * (0.26 + 0.13 * i);
        // y grows downwards, so the top is the common foot at 0.82 less the height: the last bar,
        // 0.50 high, starts at 0.32.
        p.drawRect(QRectF(x, s * (0.82 - heights[i]), s * 0.08, s * heights[i]));
    }
    // The rising line above them.
    QPainterPath rising;
    rising.moveTo(s * 0.24, s * 0.52);
    rising.lineTo(s * 0.43, s * 0.38);
    rising.lineTo(s * 0.56, s * 0.44);
    rising.lineTo(s * 0.76, s * 0.20);
    p.setPen(QPen(QColor(0xc0, 0x39, 0x2b), s / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // drawPath fills even an open path with the current brush, so the last bar's colour must be
    // cleared first.
    p.setBrush(Qt::NoBrush);
    p.drawPath(rising);
    return pixmap;
}

frmAbout::frmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("关于中学Tallyra"));
    picIcon = new QLabel(this);
    picIcon->setPixmap(aboutPicture(72));
    picIcon->setAlignment(Qt::AlignTop);
    lblTitle = new QLabel(QStringLiteral("中学Tallyra Ver2008"), this);
    // font() gives a copy, so the change shows only after setFont. A 9 point font becomes 13.5
    // points.
    QFont big = lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblTitle->setFont(big);
    lblVersion[0] = new QLabel(QStringLiteral("版本： Build2008.10.1"), this);
    lblVersion[1] = new QLabel(QStringLiteral("中学教务成绩管理系统"), this);
    // __DATE__ is "Dec  2 2026".
    const QDate built = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
    // The date was read in the C locale because __DATE__ has English month names, and simplified()
    // reduced the double blank before a one-digit day. "Dec  2 2026" is shown as 2026年12月2日.
    // qVersion() names the Qt library loaded at run time, which may differ from the one compiled
    // against.
    lblVersion[2] = new QLabel(QStringLiteral("程序构建：%1，Qt %2")
                                   .arg(built.toString(QStringLiteral("yyyy年M月d日")), QString::fromLatin1(qVersion())),
                               this);
    lblDescription = new QLabel(QStringLiteral("管理学生名单和历次考试成绩，计算总分和名次，制作各类统计报表，"
                                               "进行分班和考室编排，并与Excel、Word文件交换数据。"),
                                this);
    lblDescription->setWordWrap(true);
    lblDescription->setMinimumWidth(320);
    CmdOK = new QPushButton(QStringLiteral("确定"), this);
    CmdOK->setDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("系统信息(&S)..."), this);

    auto *text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(lblVersion[0]);
    text->addWidget(line(this));
    text->addWidget(lblVersion[1]);
    text->addWidget(lblDescription);
    text->addWidget(lblVersion[2]);
    text->addWidget(line(this));
    auto *top = new QHBoxLayout;
    top->addWidget(picIcon);
    top->addSpacing(12);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(cmdSysInfo);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(CmdOK, &QPushButton::clicked, this, &frmAbout::CmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);
}

void frmAbout::CmdOK_Click()
{
    accept();
}

void frmAbout::StartSysInfo()
{
    // Under the application's own name, not the program's message title.
    msgBox(QStringLiteral("此时系统信息不可用"), MsgButtons::Ok, MsgIcon::None, QCoreApplication::applicationName());
}
