/*
 * Shows a file layout as text and sample picture, with a button that makes a blank file. The first
 * constructor builds the text, picture and action for a kind of score file and delegates to the
 * second, which lays out the widgets for whatever it is given. The action is kept in m_create and
 * runs on a click of 生成, and the dialog stays open afterwards.
 */
#include "DataFormatDialog.h"
#include "BlankScoreFiles.h"
#include "ExchangeCommands.h"
#include "SampleSheetPicture.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// The action holds kind by value because it runs on a later click, when the constructor's
// parameter is gone.
DataFormatDialog::DataFormatDialog(ScoreFileKind kind, QWidget *parent)
    : DataFormatDialog(QStringLiteral("Excel成绩文件的格式说明"), excelDataFormatText(kind),
                       new SampleSheetPicture(kind),
                       [kind] {
                           // Indexed by the enum's value, so the names must keep the order Plain,
                           // TwoPapers, TwoGrades; a new kind needs a name here and a case below.
                           const QString proposed[] = {QStringLiteral("空白Excel成绩文件"),
                                                       QStringLiteral("空白Excel成绩文件(AB卷)"),
                                                       QStringLiteral("双年级考场合并空白Excel成绩文件")};
                           const QString path = askBlankFileName(proposed[int(kind)]);
                           if (path.isEmpty())
                               return;
                           switch (kind) {
                           case ScoreFileKind::Plain:
                               createBlankExcel(path);
                               break;
                           case ScoreFileKind::TwoPapers:
                               createBlankExcelAB(path);
                               break;
                           case ScoreFileKind::TwoGrades:
                               createBlankExcelTwoNj(path);
                               break;
                           }
                       },
                       parent)
{
}

DataFormatDialog::DataFormatDialog(const QString &frameCaption, const QString &description,
                                   SampleSheetPicture *picture, std::function<void()> create, QWidget *parent)
    : QDialog(parent), m_create(std::move(create))
{
    Frame1 = new QGroupBox(frameCaption, this);
    txttips = new QPlainTextEdit(Frame1);
    txttips->setReadOnly(true);
    // Reduced to bare line feeds without the final one, as the height below is worked out from the
    // number of line feeds; a trailing one would add an empty line.
    QString text = description;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    txttips->setPlainText(text);
    // Without wrapping one line of text is one line on screen, which the measuring below relies
    // on.
    txttips->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The whole text without scrolling.
    const QFontMetrics fm(txttips->font());
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, fm.horizontalAdvance(line));
    // Line feeds plus one gives the lines: 8 line feeds make 9 lines, so the height is 9 line
    // spacings and 24 pixels around them.
    txttips->setMinimumSize(widest + 40, fm.lineSpacing() * int(text.count(QLatin1Char('\n')) + 1) + 24);
    // With both bars off, text beyond the minimum size could not be reached by a bar, so the size
    // has to be set from the full text.
    txttips->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txttips->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The picture comes without a parent; from here on the dialog owns and deletes it.
    Pic = picture;
    Pic->setParent(this);
    CmdCreate = new QPushButton(QStringLiteral("生成"), this);
    CmdCreate->setToolTip(QStringLiteral("生成一个空白Excel成绩文件"));
    cmdQuit = new QPushButton(QStringLiteral("返回"), this);

    auto *frame = new QVBoxLayout(Frame1);
    frame->addWidget(txttips);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdCreate);
    buttons->addWidget(cmdQuit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Pic, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);

    connect(CmdCreate, &QPushButton::clicked, this, &DataFormatDialog::CmdCreate_Click);
    connect(cmdQuit, &QPushButton::clicked, this, &DataFormatDialog::cmdQuit_Click);
}

void DataFormatDialog::CmdCreate_Click()
{
    // An empty std::function would throw here, so whoever uses the second constructor has to pass
    // a callable one.
    m_create();
}

void DataFormatDialog::cmdQuit_Click()
{
    close();
}
