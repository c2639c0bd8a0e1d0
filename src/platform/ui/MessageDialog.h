#pragma once

#include "Messages.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QScrollArea;

// A message box: icon, text and buttons. It always fits the screen it
// shows on: a text too long for it (a list of a thousand cells, rows or
// files) scrolls inside the box, and the buttons stay in view. The text is
// shown as it is written, never read as markup.
class MessageDialog : public QDialog {
    Q_OBJECT
public:
    explicit MessageDialog(const Message &message, QWidget *parent = nullptr);

    // The button pressed; closed with Escape, the last one (Cancel or No).
    MsgResult answer() const { return m_answer; }
    QLabel *textLabel() const { return m_text; }
    QScrollArea *textArea() const { return m_area; }

    // Sizes the box for a screen whose free area is screen: as wide as its
    // text up to half of it (500 pixels at most), wider only for the
    // title or the buttons, and no taller than it with the window's frame.
    void fitTo(const QRect &screen);

protected:
    // A button's letter answers without Alt too: "是(Y)" takes Y.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_text = nullptr;
    QScrollArea *m_area = nullptr;
    MsgResult m_answer = MsgResult::Ok;
};
