/*
 * Lets the user pick a font and keeps a sample line in step with the fields. choice() lays the
 * fields over the starting font, so a field without a usable entry leaves the start's value. The
 * sample is drawn from choice() as well and so shows what the dialog would return. Changes of the
 * fields go straight to showSample(), a new colour by way of setColor().
 */
#include "FontChooser.h"
#include "DialogKit.h"
#include "PaintedFaces.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives no trailing zeros: 12 shows as "12" and 10.5 as "10.5".
QString sizeText(double points)
{
    return QString::number(points, 'g', 15);
}

} // namespace

FontChooser::FontChooser(const FontChoice &start, QWidget *parent) : QDialog(parent), m_start(start)
{
    setWindowTitle(QStringLiteral("字体"));

    face = new QComboBox(this);
    face->setEditable(true);
    // A face that is not in the list may be typed, and Enter does not add it to the list.
    face->setInsertPolicy(QComboBox::NoInsert);
    face->addItems(fontDialogFaces());
    // Adding the first item to an empty combo box selects it and fills the edit line, so the
    // start's name is set after the items. The same holds for the size below.
    face->setEditText(start.name);

    size = new QComboBox(this);
    size->setEditable(true);
    size->setInsertPolicy(QComboBox::NoInsert);
    // Takes the place of the combo box's own edit line, so that typed sizes follow the number box
    // rules and choice() can read them with value().
    m_sizeText = new NumberBox(NumberBox::Decimal, NumberBox::Unsigned, size);
    m_sizeText->setMaxLength(5);
    size->setLineEdit(m_sizeText);
    for (const double s : fontDialogSizes())
        size->addItem(sizeText(s));
    size->setEditText(sizeText(start.size));

    bold = new QCheckBox(QStringLiteral("粗体"), this);
    italic = new QCheckBox(QStringLiteral("斜体"), this);
    underline = new QCheckBox(QStringLiteral("下划线"), this);
    strikethrough = new QCheckBox(QStringLiteral("删除线"), this);
    bold->setChecked(start.bold);
    italic->setChecked(start.italic);
    underline->setChecked(start.underline);
    strikethrough->setChecked(start.strikethrough);

    colorButton = new QPushButton(QStringLiteral("颜色..."), this);
    connect(colorButton, &QPushButton::clicked, this, [this] {
        // Without a chosen colour the present one stands.
        if (const auto c = colorDialog(m_color))
            setColor(*c);
    });

    m_sample = new QLabel(QStringLiteral("示例 AaBbYyZz 123 成绩表"), this);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumSize(260, 60);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("字体:"), this), 0, 0);
    grid->addWidget(face, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("字号:"), this), 1, 0);
    grid->addWidget(size, 1, 1);
    grid->addWidget(colorButton, 1, 3);
    grid->addWidget(bold, 2, 0);
    grid->addWidget(italic, 2, 1);
    grid->addWidget(underline, 2, 2);
    grid->addWidget(strikethrough, 2, 3);

    auto *buttons = new ButtonRow(this);
    connect(buttons->add(QStringLiteral("确定"), ButtonRow::Default), &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons->add(QStringLiteral("取消"), ButtonRow::Cancel), &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    // Connected after the fields are filled, so setting the start's values draws nothing.
    connect(face, &QComboBox::editTextChanged, this, &FontChooser::showSample);
    connect(size, &QComboBox::editTextChanged, this, &FontChooser::showSample);
    for (QCheckBox *c : {bold, italic, underline, strikethrough})
        connect(c, &QCheckBox::toggled, this, &FontChooser::showSample);
    // Comes last because it draws the first sample, which reads the fields and needs the label. A
    // start without a valid colour gets black.
    setColor(start.color.isValid() ? start.color : QColor(Qt::black));
}

FontChoice FontChooser::choice() const
{
    // With a start of 12 points, an empty box or "0" leaves 12; a name of blanks leaves the
    // start's face.
    FontChoice c = m_start;
    const QString name = face->currentText().trimmed();
    if (!name.isEmpty())
        c.name = name;
    // Zero points is no size: the start's stands.
    if (const auto points = m_sizeText->value(); points && *points > 0)
        c.size = *points;
    c.bold = bold->isChecked();
    c.italic = italic->isChecked();
    c.underline = underline->isChecked();
    c.strikethrough = strikethrough->isChecked();
    c.color = m_color;
    return c;
}

void FontChooser::setColor(const QColor &color)
{
    m_color = color;
    QPixmap swatch(16, 16);
    swatch.fill(color);
    colorButton->setIcon(swatch);
    showSample();
}

void FontChooser::showSample()
{
    const FontChoice c = choice();
    // The face as the pages paint it.
    QFont f;
    f.setFamilies(paintingFamilies(c.name));
    // QFont takes only sizes above zero, and choice() lets no typed size through that is not.
    f.setPointSizeF(c.size);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setUnderline(c.underline);
    f.setStrikeOut(c.strikethrough);
    m_sample->setFont(f);
    // The palette is changed in a copy and set back; QLabel paints its text in WindowText.
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, c.color);
    m_sample->setPalette(p);
}
