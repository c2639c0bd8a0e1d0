#include "platform/ui/QtDialogs.h"

#include "QtApp.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>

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
