// What reaches a score cell by the keys, an input method or a paste into
// the open editor, and what the Delete key takes away.

#include "EditorDoors.h"
#include "FileSizeLimit.h"
#include "DatabaseChanges.h"
#include "SheetFixture.h"

#include "platform/ui/Clipboard.h"
#include "sheet/ScoreGridColumns.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

struct Typing : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        registerSheetCommands();
    }
    // The editor of a cell, opened as a key press or F2 opens it, its text
    // selected.
    static QLineEdit *openEditor(frmmain &w, int row, int column)
    {
        w.grid->setCurrentCell(row, column);
        w.grid->view()->edit(w.grid->model()->index(row, column));
        QLineEdit *editor = w.grid->cellEditor();
        if (editor)
            editor->selectAll();
        return editor;
    }
    // 初一年 1班 shown, with 1班1号's 语文 at 77: the column of 语文.
    static void showChinese77(frmmain &w, int &chinese)
    {
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
        gDB.exec(u("UPDATE tHSR SET 语文='77' WHERE TestT='期中考' AND Grade=1 AND cls=1 AND num=1"));
        w.grid->refresh();
        chinese = w.grid->columnIndex(u("语文"));
    }
    // The clipboard as the user's other program leaves it: for the
    // program's paste and the editor's own.
    static void copied(const QString &text)
    {
        setClipboardText(text);
        QGuiApplication::clipboard()->setText(text);
    }
};

// The ways a text reaches the editor of 1班1号's 语文, which holds 77.
// InputMethodKeys starts on the cell itself, no editor open, and commits
// one character at a time.
enum class Path { Keys, InputMethod, InputMethodKeys, PasteKey, PasteCommand, ShiftInsert, EditorMenu };

void enter(frmmain &w, QLineEdit *editor, Path path, const QString &text)
{
    switch (path) {
    case Path::Keys: editordoors::typeKeys(editor, text); break;
    case Path::InputMethod: {
        // Full-width mode commits what is typed without a composition.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
        break;
    }
    case Path::InputMethodKeys:
        for (QChar c : text) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QLineEdit *open = w.grid->cellEditor();
            QApplication::sendEvent(open ? static_cast<QWidget *>(open) : w.grid->view(), &commit);
        }
        break;
    case Path::PasteKey: editordoors::pressPasteKey(editor, false); break;
    case Path::PasteCommand: w.runMenuItem(QStringLiteral("mnu_Paste")); break;
    case Path::ShiftInsert: editordoors::pressPasteKey(editor, true); break;
    case Path::EditorMenu: ASSERT_TRUE(editordoors::pasteFromEditorMenu(editor)); break;
    }
}

} // namespace

// ８５ typed in full-width mode is 85 on every path that types it; a paste
// into the open editor reads its text whole, as the grid's paste does: a
// text that is no score leaves the stored 77 and is named. Letters typed one
// by one still go through the typing filter. The database holds exactly the
// one changed cell afterwards.
TEST_F(Typing, FullWidthDigitsAreDigitsAndAPasteIntoTheEditorReadsWhole)
{
    const QString notScore = QStringLiteral("以下单元格填的不是成绩,没有改动:\r\n1班 1号 %1 语文 “%2”");
    const struct {
        Path path;
        const char *text;
        const char *stored; // null: 77 stays
    } cases[] = {
        {Path::Keys, "８５", "85"},
        {Path::Keys, "９２．５", "92.5"},
        {Path::Keys, "a", ""}, // one letter alone empties the cell, as typing always did
        {Path::InputMethod, "８５", "85"},
        {Path::InputMethod, "８８．５", "88.5"},
        {Path::InputMethodKeys, "８５", "85"},
        {Path::PasteKey, "８５", "85"},
        {Path::PasteKey, " ９０\r\n", "90"},
        {Path::PasteKey, "缺考", nullptr},
        {Path::PasteKey, "-85", nullptr},
        {Path::PasteKey, "－８５", nullptr},
        {Path::PasteKey, "12abc", nullptr},
        {Path::PasteCommand, "８５", "85"},
        {Path::PasteCommand, "缺考", nullptr},
        {Path::PasteCommand, "-85", nullptr},
        // What an input method commits whole, and the editor's other pastes,
        // are read as the paste reads them, never cleaned into a number.
        {Path::InputMethod, "缺考", nullptr},
        {Path::InputMethod, "abc", nullptr},
        {Path::InputMethod, "－８５", nullptr},
        {Path::InputMethod, "12abc", nullptr},
        {Path::InputMethod, "８５分", nullptr},
        {Path::InputMethod, "1e2", nullptr},
        {Path::InputMethod, " 85 ", "85"},
        {Path::ShiftInsert, "缺考", nullptr},
        {Path::ShiftInsert, "８５", "85"},
        {Path::EditorMenu, "12abc", nullptr},
        {Path::EditorMenu, "－８５", nullptr},
        {Path::EditorMenu, "８５", "85"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::to_string(int(c.path)) + " " + c.text);
        UiRecorder ui;
        frmmain w;
        int chinese = -1;
        ASSERT_NO_FATAL_FAILURE(showChinese77(w, chinese));
        ASSERT_EQ(w.grid->text(0, chinese), u("77"));
        const qint64 rowid =
            scalar(u("SELECT rowid FROM tHSR WHERE TestT='期中考' AND Grade=1 AND cls=1 AND num=1")).toLongLong();
        const QString name = w.grid->text(0, ScoreCol::Stname);
        const QStringList before = databaseRows();

        copied(text);
        QLineEdit *editor = nullptr;
        if (c.path == Path::InputMethodKeys) {
            w.grid->setCurrentCell(0, chinese);
        } else {
            editor = openEditor(w, 0, chinese);
            ASSERT_NE(editor, nullptr);
        }
        enter(w, editor, c.path, text);
        // Leaving the row stores it.
        w.grid->setCurrentCell(1, chinese);
        w.releaseGrid();

        const QStringList changes = databaseChanges(before, databaseRows());
        if (c.stored) {
            EXPECT_EQ(changes, cellChanges(before, {{u("tHSR"), rowid, u("语文"), QString::fromUtf8(c.stored)}}));
            EXPECT_EQ(ui.texts(), QStringList());
        } else {
            EXPECT_EQ(changes, QStringList());
            EXPECT_EQ(ui.texts(), QStringList{notScore.arg(name, text)});
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].icon, MsgIcon::Error);
        }
        w.markUnloaded();
    }
}

// A number above the full mark that arrives whole in the open editor is
// held there as given, never as the number's short form (1.234568e+10),
// which the number rule itself refuses: the cell is refused as a typed one
// above the full mark is, and no message names a text the user never gave.
TEST_F(Typing, ANumberAboveTheFullMarkIsHeldAsGiven)
{
    for (const Path path : {Path::PasteKey, Path::PasteCommand, Path::ShiftInsert, Path::EditorMenu, Path::InputMethod}) {
        SCOPED_TRACE(int(path));
        UiRecorder ui;
        frmmain w;
        int chinese = -1;
        ASSERT_NO_FATAL_FAILURE(showChinese77(w, chinese));
        copied(u("12345678901"));
        QLineEdit *editor = openEditor(w, 0, chinese);
        ASSERT_NE(editor, nullptr);
        enter(w, editor, path, u("12345678901"));
        EXPECT_FALSE(editor->text().contains(u("e+"))) << editor->text().toStdString();
        w.grid->setCurrentCell(1, chinese);
        w.releaseGrid();
        EXPECT_EQ(ui.texts(), QStringList{u("您输入语文成绩大于语文的满分!")});
        w.markUnloaded();
    }
}

// 班级 and 编号 take a text that comes whole as the student list reads it:
// what is no whole number is refused with the column's name and the
// student stays where he is, in the score rows and the roll alike.
TEST_F(Typing, ClassAndNumberTakeAWholeTextOnlyAsAWholeNumber)
{
    const struct {
        Path path;
        int column;
        const char *text;
        const char *refusal; // null: taken
    } cases[] = {
        {Path::InputMethod, ScoreCol::Num, "缺考", "“编号”须填数字，“缺考”不是数字，请重新输入!"},
        {Path::InputMethod, ScoreCol::Cls, "缺考", "“班级”须填数字，“缺考”不是数字，请重新输入!"},
        {Path::PasteKey, ScoreCol::Num, "12abc", "“编号”须填数字，“12abc”不是数字，请重新输入!"},
        {Path::EditorMenu, ScoreCol::Num, "－３", "“编号”不能是负数(填的是“－３”)，请重新输入!"},
        {Path::ShiftInsert, ScoreCol::Num, "2.5", "“编号”须填整数，“2.5”不是整数，请重新输入!"},
        {Path::PasteKey, ScoreCol::Cls, "1e2", "“班级”须填数字，“1e2”不是数字，请重新输入!"},
        {Path::PasteCommand, ScoreCol::Num, "1e2", "“编号”须填数字，“1e2”不是数字，请重新输入!"},
        // A refusal names the text as it was given, never a number made of it.
        {Path::PasteKey, ScoreCol::Cls, "12345678901", "“班级”不能大于32767(填的是“12345678901”)，请重新输入!"},
        // A class the roll cannot hold, though the score row could.
        {Path::InputMethod, ScoreCol::Cls, "40000", "“班级”不能大于32767(填的是“40000”)，请重新输入!"},
        {Path::PasteCommand, ScoreCol::Cls, "40000", "“班级”不能大于32767(填的是“40000”)，请重新输入!"},
        {Path::PasteCommand, ScoreCol::Num, "12345678901", "“编号”的数“12345678901”太大，请重新输入!"},
        {Path::InputMethod, ScoreCol::Num, "７", nullptr},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(std::to_string(int(c.path)) + " " + c.text);
        UiRecorder ui;
        frmmain w;
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
        ASSERT_EQ(w.grid->text(0, ScoreCol::Num), u("1"));
        const QStringList before = databaseRows();
        copied(text);
        QLineEdit *editor = openEditor(w, 0, c.column);
        ASSERT_NE(editor, nullptr);
        enter(w, editor, c.path, text);
        w.grid->setCurrentCell(1, c.column);
        w.releaseGrid();
        if (c.refusal) {
            EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
            EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.refusal)});
        } else {
            EXPECT_EQ(ui.texts(), QStringList());
            EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE cls=1 AND Num=7")).toInt(), 1);
        }
        w.markUnloaded();
    }
}

// The score row is written in one unit with the student's record and his
// roll row: when either refuses the name typed, the score row keeps what it
// held too, and the refusal is shown.
TEST_F(Typing, ARowIsWrittenWithTheStudentsRecordAndRollOrNotAtAll)
{
    for (const char *refusing : {"tXNCN", "tStu"}) {
        SCOPED_TRACE(refusing);
        UiRecorder ui;
        frmmain w;
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
        for (const char *event : {"INSERT", "UPDATE"})
            gDB.exec(u("CREATE TEMP TRIGGER refuse%1 BEFORE %1 ON main.%2 BEGIN SELECT RAISE(ABORT,'refused'); END")
                         .arg(u(event), u(refusing)));
        const QStringList before = databaseRows();
        QLineEdit *editor = openEditor(w, 0, ScoreCol::Stname);
        ASSERT_NE(editor, nullptr);
        enter(w, editor, Path::Keys, u("汪家新"));
        w.grid->setCurrentCell(1, ScoreCol::Stname);
        w.releaseGrid();
        for (const char *event : {"INSERT", "UPDATE"})
            gDB.exec(u("DROP TRIGGER temp.refuse%1").arg(u(event)));
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
        EXPECT_EQ(ui.texts(), QStringList{u("这一行没有保存：数据不符合数据表的规则")});
        w.markUnloaded();
    }
}

// A paste into the editor replaces what is selected there and keeps what
// was typed around it; the editor's own menu pastes the same way.
TEST_F(Typing, APasteGoesWhereTheEditorsCursorIs)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    const int chinese = w.grid->columnIndex(u("语文"));
    QLineEdit *editor = openEditor(w, 0, chinese);
    ASSERT_NE(editor, nullptr);
    enter(w, editor, Path::Keys, u("９"));
    copied(u("５"));
    enter(w, editor, Path::PasteKey, QString());
    EXPECT_EQ(editor->text(), u("95"));
    // 8a after it makes 958a, no score: the editor closes, the cell keeps
    // what is stored.
    copied(u("8a"));
    enter(w, editor, Path::PasteCommand, QString());
    EXPECT_EQ(w.grid->cellEditor(), nullptr);
    EXPECT_EQ(
        ui.texts(),
        QStringList{
            u("以下单元格填的不是成绩,没有改动:\r\n1班 1号 %1 语文 “958a”").arg(w.grid->text(0, ScoreCol::Stname))});
    EXPECT_EQ(w.grid->text(0, chinese), QString());
}

// The Delete key takes the chosen score rows away and nothing else: no
// question, the roll, the two-paper rows and the student records stay. A
// row with a score in a locked column stays and is named; 删除记录 keeps
// its question.
TEST_F(Typing, TheDeleteKeyDeletesTheChosenScoreRowsOnly)
{
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    RecordsetModel *m = w.grid->model();
    ASSERT_EQ(m->storedRowCount(), 4);
    const int chinese = w.grid->columnIndex(u("语文"));
    gDB.exec(
        u("INSERT INTO tABSR(ID,Year,XueQi,TestT,Grade,cls,num) SELECT ID,Year,XueQi,TestT,Grade,cls,num FROM tHSR "
          "WHERE TestT='期中考' AND Grade=1 AND cls=1"));
    gDB.exec(u("UPDATE tHSR SET 语文='66' WHERE TestT='期中考' AND Grade=1 AND cls=1 AND num=4"));
    w.grid->refresh();
    const auto rowids = [&](const QString &nums) {
        QStringList out;
        for (const QVariantList &r : gDB.rows(
                 u("SELECT rowid FROM tHSR WHERE TestT='期中考' AND Grade=1 AND cls=1 AND num IN (%1) ORDER BY rowid")
                     .arg(nums)))
            out << r[0].toString();
        return out;
    };
    const QStringList gone = rowids(u("1,3"));
    const QString name4 = m->text(3, ScoreCol::Stname);
    const QStringList before = databaseRows();

    QHeaderView *selectors = w.grid->view()->verticalHeader();
    w.show();
    const auto choose = [&](int row) {
        const QPoint at(selectors->width() / 2,
                        selectors->sectionViewportPosition(row) + selectors->sectionSize(row) / 2);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, selectors->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(selectors->viewport(), &e);
        }
    };
    const auto pressDelete = [&] {
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(w.grid->view(), &del);
    };
    choose(0);
    ASSERT_EQ(w.grid->selectedRows(), QList<int>{0});
    w.grid->view()->selectionModel()->select(QItemSelection(m->index(2, 0), m->index(2, 0)),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w.grid->selectedRows(), QList<int>({0, 2}));
    pressDelete();
    EXPECT_EQ(ui.texts(), QStringList());
    EXPECT_EQ(m->storedRowCount(), 2);
    QStringList expected;
    for (const QString &rowid : gone)
        expected << u("- ") + rowOf(before, u("tHSR"), rowid.toLongLong());
    EXPECT_EQ(databaseChanges(before, databaseRows()), expected);

    // 语文 locked: the row holding a 语文 score stays, the other goes.
    setGridColumnLocked(*m, chinese, true);
    const QStringList locked = databaseRows();
    const QStringList second = rowids(u("2"));
    ASSERT_EQ(m->text(1, ScoreCol::Num), u("4"));
    w.grid->view()->selectionModel()->select(QItemSelection(m->index(0, 0), m->index(1, 0)),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(w.grid->selectedRows(), QList<int>({0, 1}));
    pressDelete();
    EXPECT_EQ(ui.texts(), QStringList{u("语文列已锁定，以下1名学生的成绩记录没有删除:\r\n1班4号") + name4});
    EXPECT_EQ(databaseChanges(locked, databaseRows()),
              QStringList{u("- ") + rowOf(locked, u("tHSR"), second.value(0).toLongLong())});

    // 删除记录 still asks first.
    const QStringList kept = databaseRows();
    ui.messages.clear();
    ui.answers = {MsgResult::No};
    w.grid->setCurrentCell(0, ScoreCol::Stname);
    w.runMenuItem(u("mnu_DelRecord"));
    EXPECT_EQ(ui.texts(), QStringList{u("您确定要删除\"1班4号") + name4 + u("\"的本次考试成绩和本学年的学籍记录吗?")});
    EXPECT_EQ(databaseRows(), kept);
}

// A class cut empty keeps the student where he is when the list shows every
// class: there is no one class to give him, and he went to class -1 in the
// score rows and the roll.
TEST_F(Typing, AClassCutEmptyInTheListOfEveryClassKeepsTheStudent)
{
    for (const char *view : {"所有班级", "2班"}) {
        SCOPED_TRACE(view);
        UiRecorder ui;
        frmmain w;
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("2班")));
        ASSERT_TRUE(w.choose(w.cmbcls, QString::fromUtf8(view)));
        ASSERT_GE(w.grid->model()->storedRowCount(), 2);
        ASSERT_EQ(w.grid->text(0, ScoreCol::Cls), u("2"));
        const QStringList before = databaseRows();
        QLineEdit *editor = openEditor(w, 0, ScoreCol::Cls);
        ASSERT_NE(editor, nullptr);
        QKeyEvent cut(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
        QApplication::sendEvent(editor, &cut);
        ASSERT_EQ(editor->text(), QString());
        w.grid->setCurrentCell(1, ScoreCol::Cls);
        w.releaseGrid();
        EXPECT_EQ(databaseChanges(before, databaseRows()), QStringList());
        w.markUnloaded();
    }
}

// A score the file or the disk will not take is told by its cause in
// Chinese alone: the engine's own words ("attempt to write a readonly
// database", "database or disk is full") are for the log. The file keeps
// what it held.
TEST_F(Typing, AScoreTheFileOrTheDiskRefusesIsToldInChineseAlone)
{
    const struct {
        const char *name;
        std::function<std::unique_ptr<FileSizeLimit>()> refuse;
        const char *cause;
    } cases[] = {
        {"read only",
         [] {
             gDB.execScript(u("PRAGMA query_only=1"));
             return nullptr;
         },
         "数据库文件是只读的，不能写入"},
        // The limit refuses the journal's first page as a disk error.
        {"disk", [] { return std::make_unique<FileSizeLimit>(1000); }, "磁盘"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UiRecorder ui;
        frmmain w;
        ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
        ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
        const int column = w.grid->columnIndex(u("语文"));
        const QByteArray before = readFile(dbPath);
        {
            const std::unique_ptr<FileSizeLimit> limit = c.refuse();
            typeInto(w, 0, column, u("66"));
            w.grid->setCurrentCell(1, column); // the row is stored as the cursor leaves it
        }
        gDB.execScript(u("PRAGMA query_only=0"));
        ASSERT_FALSE(ui.messages.empty());
        for (const QString &text : ui.texts()) {
            EXPECT_TRUE(text.contains(u(c.cause))) << text.toStdString();
            EXPECT_FALSE(text.contains(QRegularExpression(u("[A-Za-z]{4,}")))) << text.toStdString();
        }
        EXPECT_EQ(readFile(dbPath), before);
    }
}
