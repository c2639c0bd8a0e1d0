#include "platform/ui/QtDialogs.h"

#include "QtApp.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <optional>

// Qt 6's Chinese translation lacks the file types its file dialog shows: a
// folder read "Folder" in a dialog that was otherwise Chinese.
TEST(QtDialogs, QtsOwnTextsAreChinese)
{
    qtApp();
    installChineseQtTexts();
    QTemporaryDir dir;
    const QFileIconProvider types;
    EXPECT_EQ(types.type(QFileInfo(dir.path())), u("文件夹"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), u("查找范围："));
    // Qt's own dialog, whose texts these are, not the desktop's.
    FileRequest request;
    request.title = u("打开数据库文件");
    request.filter = u("Acess文件(*.mdb)|*.mdb");
    request.folder = dir.path();
    const auto dialog = makeFileDialog(request);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowTitle(), request.title);
    EXPECT_EQ(dialog->nameFilters(), QStringList{u("Acess文件(*.mdb)")});
}

// A box whose text is shorter than its title cut the title
// ("中学Ta…Z2008"); the input box for a backup name was narrower than a name.
TEST(QtDialogs, BoxesAreWideEnoughForTheirTitleAndText)
{
    qtApp();
    const QString title = u("中学TallyraZ2008");
    for (const char *text : {"好", "成功打开数据库：a.mdb", "您没输入文件名!无法备份!"}) {
        Message m;
        m.text = u(text);
        m.title = title;
        const auto box = makeMessageBox(m);
        box->show();
        EXPECT_GE(box->width(), titleBarWidth(title, box.get())) << text;
        box->hide();
    }
    const auto input = makeInputBox(u("请您输入备份文件名:"), title, QString(), QLineEdit::Normal);
    input->show();
    EXPECT_GE(input->width(), titleBarWidth(title, input.get()));
    const QLineEdit *edit = input->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_GE(edit->width(), edit->fontMetrics().horizontalAdvance(u("2024~2025学年上学期期中考备份.mdb")));
    input->hide();
}

// The two-paper import's report with 28 cells listed was 1,165 pixels tall
// on a 768-pixel screen, its 确定 below the screen. A message listing a
// thousand cells fits the screen with its buttons; the list scrolls inside.
TEST(QtDialogs, AMessageListingManyItemsFitsTheScreen)
{
    qtApp();
    const QRect screens[] = {QRect(0, 0, 1366, 728), QRect(0, 0, 1024, 600)};
    const struct Case {
        int listed;
        MsgButtons buttons;
        std::optional<bool> scrolls; // on either screen; none: as the font needs
    } cases[] = {
        {2, MsgButtons::Ok, false},
        {28, MsgButtons::Ok, std::nullopt},
        {1000, MsgButtons::Ok, true},
        {1000, MsgButtons::YesNo, true},
    };
    for (const Case &c : cases) {
        Message m;
        m.title = u("中学TallyraZ2008");
        m.buttons = c.buttons;
        m.text = u("导入完成，以下单元格没有导入：");
        for (int i = 0; i < c.listed; ++i)
            m.text += u("\n工作表第%1行D列“%2”：不是数字，原有成绩保留").arg(i + 2).arg(u("缺考") + QString::number(i));
        bool scrolled = false;
        for (const QRect &screen : screens) {
            SCOPED_TRACE(std::to_string(c.listed) + " items on " + std::to_string(screen.width()) + "x"
                         + std::to_string(screen.height()));
            MessageDialog box(m);
            box.fitTo(screen);
            box.show();
            QApplication::processEvents();
            // The box and the window's frame within the screen.
            EXPECT_LE(box.width(), screen.width());
            EXPECT_LE(box.height() + 48, screen.height());
            // Every button inside the box, the whole text in the list.
            for (QPushButton *b : box.findChildren<QPushButton *>())
                EXPECT_TRUE(box.rect().contains(QRect(b->mapTo(&box, QPoint(0, 0)), b->size())))
                    << b->text().toStdString();
            EXPECT_EQ(box.textLabel()->text(), m.text);
            const QScrollBar *bar = box.textArea()->verticalScrollBar();
            scrolled = scrolled || bar->maximum() > 0;
            // Scrolled to its end, the list shows its last line's whole height.
            EXPECT_GE(bar->maximum() + box.textArea()->viewport()->height(), box.textLabel()->height());
            box.hide();
        }
        if (c.scrolls) {
            EXPECT_EQ(scrolled, *c.scrolls) << c.listed;
        }
    }
}

// The answer is the button pressed; Escape gives the last one, as a
// question closed without an answer is taken as No or Cancel.
TEST(QtDialogs, AMessageAnswersWithItsButtons)
{
    qtApp();
    const struct Case {
        MsgButtons buttons;
        const char *pressed; // nullptr: Escape
        MsgResult answer;
    } cases[] = {
        {MsgButtons::Ok, "确定", MsgResult::Ok},
        {MsgButtons::Ok, nullptr, MsgResult::Ok},
        {MsgButtons::YesNo, "是(&Y)", MsgResult::Yes},
        {MsgButtons::YesNo, "否(&N)", MsgResult::No},
        {MsgButtons::YesNo, nullptr, MsgResult::No},
        {MsgButtons::YesNoCancel, nullptr, MsgResult::Cancel},
        {MsgButtons::RetryCancel, "重试(&R)", MsgResult::Retry},
        {MsgButtons::OkCancel, "取消", MsgResult::Cancel},
    };
    for (const Case &c : cases) {
        Message m;
        m.text = u("成绩<60的学生：1班3号");
        m.buttons = c.buttons;
        MessageDialog box(m);
        box.show();
        if (c.pressed) {
            QPushButton *button = nullptr;
            for (QPushButton *b : box.findChildren<QPushButton *>())
                if (b->text() == u(c.pressed))
                    button = b;
            ASSERT_NE(button, nullptr) << c.pressed;
            button->click();
        } else {
            box.reject();
        }
        EXPECT_EQ(box.answer(), c.answer) << (c.pressed ? c.pressed : "Escape");
        // Written as it is: no markup read into it.
        EXPECT_EQ(box.textLabel()->textFormat(), Qt::PlainText);
    }
}

// The letter a button shows answers by itself, as "是(Y)" reads; with Ctrl,
// or a letter no button shows, the box stays open.
TEST(QtDialogs, AButtonsLetterAnswersWithoutAlt)
{
    qtApp();
    const struct Case {
        MsgButtons buttons;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<MsgResult> answer; // none: still open
    } cases[] = {
        {MsgButtons::YesNo, Qt::Key_Y, Qt::NoModifier, MsgResult::Yes},
        {MsgButtons::YesNo, Qt::Key_N, Qt::NoModifier, MsgResult::No},
        {MsgButtons::YesNo, Qt::Key_Y, Qt::ShiftModifier, MsgResult::Yes},
        {MsgButtons::YesNoCancel, Qt::Key_N, Qt::NoModifier, MsgResult::No},
        {MsgButtons::RetryCancel, Qt::Key_R, Qt::NoModifier, MsgResult::Retry},
        {MsgButtons::YesNo, Qt::Key_Y, Qt::ControlModifier, std::nullopt},
        {MsgButtons::YesNo, Qt::Key_X, Qt::NoModifier, std::nullopt},
        {MsgButtons::Ok, Qt::Key_Y, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        Message m;
        m.text = u("要删除吗?");
        m.buttons = c.buttons;
        MessageDialog box(m);
        box.show();
        QWidget *focused = box.focusWidget() ? box.focusWidget() : &box;
        const QString text = c.modifiers & Qt::ShiftModifier ? QString(QChar(c.key)) : QString(QChar(c.key)).toLower();
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, text);
        QApplication::sendEvent(focused, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers, text);
        QApplication::sendEvent(focused, &release);
        if (c.answer) {
            EXPECT_FALSE(box.isVisible());
            EXPECT_EQ(box.answer(), *c.answer);
        } else {
            EXPECT_TRUE(box.isVisible());
        }
    }
}
