/*
 * Builds a message box from a Message and keeps the answer of the button that closed it. The
 * constructor lays out icon, text and buttons, presets the answer, and then calls fitTo(), which
 * measures the text and fixes the size of the scroll area; the dialog's own size follows from the
 * layout. Mouse clicks and bare letter keys both end in a button's clicked signal, which stores
 * the answer and closes the dialog.
 */
#include "MessageDialog.h"
#include "QtDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace {

struct ButtonDef {
    const char *text;
    QDialogButtonBox::ButtonRole role;
    MsgResult result;
};

// The order matters to the constructor: the first entry becomes the default button, the last one
// the answer when no button is pressed. For YesNo, Enter thus gives Yes and Escape gives No. The
// order on screen is up to QDialogButtonBox, which goes by role and platform.
std::vector<ButtonDef> buttonsOf(MsgButtons buttons)
{
    constexpr ButtonDef ok{"确定", QDialogButtonBox::AcceptRole, MsgResult::Ok};
    constexpr ButtonDef cancel{"取消", QDialogButtonBox::RejectRole, MsgResult::Cancel};
    constexpr ButtonDef yes{"是(&Y)", QDialogButtonBox::YesRole, MsgResult::Yes};
    constexpr ButtonDef no{"否(&N)", QDialogButtonBox::NoRole, MsgResult::No};
    constexpr ButtonDef retry{"重试(&R)", QDialogButtonBox::AcceptRole, MsgResult::Retry};
    switch (buttons) {
    case MsgButtons::Ok: return {ok};
    case MsgButtons::OkCancel: return {ok, cancel};
    case MsgButtons::YesNo: return {yes, no};
    case MsgButtons::YesNoCancel: return {yes, no, cancel};
    case MsgButtons::RetryCancel: return {retry, cancel};
    }
    return {ok};
}

// The constructor asks only when there is an icon, so the default case serves Information.
QStyle::StandardPixmap iconOf(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Error: return QStyle::SP_MessageBoxCritical;
    case MsgIcon::Question: return QStyle::SP_MessageBoxQuestion;
    case MsgIcon::Exclamation: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// What the window system adds around a dialog (title bar and borders),
// which is not known before it is shown.
constexpr int kFrameAllowance = 48;

} // namespace

MessageDialog::MessageDialog(const Message &m, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(m.title);
    auto *layout = new QGridLayout(this);
    if (m.icon != MsgIcon::None) {
        auto *icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(iconOf(m.icon), nullptr, this).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        layout->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    // Made without a parent because setWidget() below hands it to the scroll area.
    m_text = new QLabel;
    m_text->setText(m.text);
    // "成绩<60" or a file name is shown as written.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setObjectName(QStringLiteral("messageText"));
    m_area = new QScrollArea(this);
    m_area->setWidget(m_text);
    m_area->setWidgetResizable(true);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_area, 0, 1);

    auto *box = new QDialogButtonBox(this);
    const std::vector<ButtonDef> defs = buttonsOf(m.buttons);
    for (const ButtonDef &d : defs) {
        QPushButton *b = box->addButton(QString::fromUtf8(d.text), d.role);
        const MsgResult result = d.result;
        // Cancel and No close through accept() too, so the dialog's result code does not tell the
        // buttons apart; answer() does.
        connect(b, &QPushButton::clicked, this, [this, result] {
            m_answer = result;
            accept();
        });
        // d refers into defs, so equal addresses mean the first entry.
        if (&d == &defs.front()) {
            b->setDefault(true);
            b->setFocus();
        }
    }
    // Escape and the window's close button run no click handler, so their answer is set
    // beforehand.
    m_answer = defs.back().result;
    layout->addWidget(box, 1, 0, 1, 2);
    // Never narrower than the title, whatever the text.
    layout->addItem(new QSpacerItem(titleBarWidth(m.title, this), 0), 2, 0, 1, 2);
    // Ties the dialog to the layout's size hint, so fitTo() only has to resize the scroll area.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QScreen *screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    fitTo(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
}

void MessageDialog::keyPressEvent(QKeyEvent *event)
{
    // Shift is allowed: Caps Lock or a held Shift still means the letter.
    if (!(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))) {
        for (QPushButton *b : findChildren<QPushButton *>()) {
            // The mnemonic of "是(&Y)" is Alt+Y, whose key() is Y without the modifier, so a bare Y
            // matches. "确定" has none and gives an empty sequence.
            const QKeySequence letter = QKeySequence::mnemonic(b->text());
            if (!letter.isEmpty() && letter[0].key() == Qt::Key(event->key())) {
                b->click();
                return;
            }
        }
    }
    // QDialog handles Enter and Escape.
    QDialog::keyPressEvent(event);
}

void MessageDialog::fitTo(const QRect &screen)
{
    // As wide as the text up to a soft limit, then wrapped; a text that
    // cannot be wrapped (a long path) scrolls sideways.
    const int soft = std::max(200, std::min(screen.width() / 2, 500));
    // A screen 1920 wide gives a soft limit of 500, one 800 wide gives 400, and anything under 400
    // gives 200. Wrapping goes off first because an earlier call may have left it on, and the
    // natural width is wanted here.
    m_text->setWordWrap(false);
    int width = m_text->sizeHint().width();
    if (width > soft) {
        m_text->setWordWrap(true);
        width = soft;
    }
    int height = m_text->hasHeightForWidth() ? m_text->heightForWidth(width) : m_text->sizeHint().height();

    // What the box needs besides the text: margins, icon column, buttons.
    m_area->setFixedSize(width, 1);
    layout()->invalidate();
    // With the area held at width by 1, subtracting that size from the hint leaves what everything
    // else takes.
    const QSize rest = layout()->sizeHint() - QSize(width, 1);
    const int room = screen.height() - kFrameAllowance - rest.height();
    if (height > room) {
        // On a screen 768 high with 100 for the rest, room is 768 - 48 - 100 = 620, so a text 700
        // high scrolls in 620. Three lines stay visible even if room is smaller. The scroll bar's
        // width is added so that it does not narrow the text.
        height = std::max(room, m_text->fontMetrics().height() * 3);
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_area);
    }
    m_area->setFixedSize(width, height);
    layout()->invalidate();
    layout()->activate();
}
