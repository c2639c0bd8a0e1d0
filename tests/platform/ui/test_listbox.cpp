/*
 * Runs the same list-box calls on the Qt adapters and on the in-memory list, and reads clipboard
 * text back before and after the window-system clipboard is installed. qtApp() opens each test,
 * because widgets need a QApplication. The adapters wrap widgets that the tests own, so a new
 * adapter on the same widget still finds the earlier choice.
 */
#include "platform/ui/Clipboard.h"
#include "platform/ui/ListBoxAdapters.h"

#include "QtApp.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

// The same calls must mean the same on the memory list and on the widgets.
TEST(ListBox, AdaptersBehaveLikeTheMemoryList)
{
    qtApp();
    QListWidget widget;
    ListWidgetAdapter ticked(&widget, true);
    MemoryListBox memory;
    for (ListBox *box : std::initializer_list<ListBox *>{&ticked, &memory}) {
        for (const char *t : {"1班", "2班", "3班"})
            box->addItem(QString::fromUtf8(t));
        box->setSelected(0, true);
        box->setSelected(2, true);
        // Makes index 1 current while the ticks stay on 0 and 2, so selectedCount() is still 2 and
        // isSelected(1) is false.
        box->setText(QStringLiteral("2班"));
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->selectedCount(), 2);
        EXPECT_FALSE(box->isSelected(1));
        EXPECT_EQ(box->currentIndex(), 1);
        EXPECT_EQ(box->text(), QStringLiteral("2班"));
        EXPECT_EQ(box->findText(QStringLiteral("3班")), 2);
    }
    // Making an item current does not change the ticks.
    EXPECT_EQ(widget.item(1)->checkState(), Qt::Unchecked);
}

TEST(ListBox, ComboTextFollowsItsStyle)
{
    qtApp();
    QComboBox fixed, editable;
    editable.setEditable(true);
    for (QComboBox *c : {&fixed, &editable}) {
        ComboBoxAdapter box(c);
        box.addItem(QStringLiteral("2024~2025学年"));
        box.addItem(QStringLiteral("2025~2026学年"));
        EXPECT_EQ(box.currentIndex(), -1); // nothing chosen until a filler chooses
        box.setText(QStringLiteral("2025~2026学年"));
        EXPECT_EQ(box.currentIndex(), 1);
        // The fixed box ignores this text and stays at index 1; the editable one takes it as typed
        // text.
        box.setText(QStringLiteral("2030~2031学年")); // not in the list
    }
    EXPECT_EQ(ComboBoxAdapter(&fixed).text(), QStringLiteral("2025~2026学年"));
    EXPECT_EQ(ComboBoxAdapter(&editable).text(), QStringLiteral("2030~2031学年"));
}

TEST(Clipboard, UsesTheWindowSystemOnceInstalled)
{
    qtApp();
    setClipboardText(QStringLiteral("a\tb"));
    EXPECT_EQ(clipboardText(), QStringLiteral("a\tb"));
    // The first round trip has to come before this call, as it covers the clipboard without the
    // window system.
    installQtClipboard();
    setClipboardText(QStringLiteral("语文\t数学\r\n"));
    EXPECT_EQ(clipboardText(), QStringLiteral("语文\t数学\r\n"));
}
