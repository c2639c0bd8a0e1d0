#pragma once

#include "Messages.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class NumberBox;

// The font dialog: face, size, the four styles and the colour, with a
// sample. Face names the system does not have (宋体 on this platform) are
// kept as typed or given, since reports and documents carry the name.
// Menu: none; the font dialog behind every font button (QtDialogs.cpp).
class FontChooser : public QDialog {
public:
    explicit FontChooser(const FontChoice &start, QWidget *parent = nullptr);

    // What the controls hold; an emptied face or size keeps the start's.
    FontChoice choice() const;

    QComboBox *face;
    QComboBox *size;
    QCheckBox *bold;
    QCheckBox *italic;
    QCheckBox *underline;
    QCheckBox *strikethrough;
    QPushButton *colorButton;

private:
    void setColor(const QColor &color);
    void showSample();

    FontChoice m_start;
    QColor m_color;
    NumberBox *m_sizeText;
    QLabel *m_sample;
};
