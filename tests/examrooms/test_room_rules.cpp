// Rooms are whole, unique and of the grade shown; the room parameters
// dialog, left open, holds nothing that another copy of the program waits on.

#include "QtApp.h"
#include "FixtureKey.h"
#include "DatabaseChanges.h"
#include "RoomsFixture.h"
#include "WriteRightsSupport.h"

#include "examrooms/ExamRoomError.h"
#include "examrooms/KaoShiCanShu.h"
#include "examrooms/frmCalKSNums.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "examrooms/frmKaoShiCanShu.h"
#include "shell/SettingsWorkbooks.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/frmlstSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

namespace {

struct RoomRules : RoomsFixture {
    void SetUp() override
    {
        RoomsFixture::SetUp();
        qtApp();
    }
    std::unique_ptr<frmKaoShiCanShu> rooms()
    {
        auto d = std::make_unique<frmKaoShiCanShu>();
        pick(d->CmbYear, year);
        pick(d->CmbXueqi, xueqi);
        pick(d->cmbTesttype, testt);
        return d;
    }
    QStringList roomRows(const QString &type)
    {
        QStringList out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [index],KaoShiName,Grade FROM tKaoShiCanShu "
                                                             "WHERE Year=? AND XueQi=? AND TestT=? ORDER BY [index]"),
                                              {year, xueqi, type}))
            out << r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|') + r[2].toString();
        return out;
    }
    // Imports the first sheet of path, answering the question and the picker.
    void importRooms(frmKaoShiCanShu &d, const QString &path)
    {
        ui.files = {path};
        ui.answers = {MsgResult::Yes};
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *picker = qobject_cast<frmlstSheet *>(QApplication::activeModalWidget())) {
                picker->CmbSheet->setCurrentIndex(0);
                picker->CmdOK->click();
            }
        });
        timer.start(10);
        d.CmdImport->click();
        timer.stop();
    }
    // A second copy of the program on the same file, which never waits.
    std::unique_ptr<Database> otherCopy()
    {
        auto db = std::make_unique<Database>();
        db->setBusyTimeout(0);
        db->open(folder.file(QStringLiteral("test.mdb")), FixtureKey::key());
        return db;
    }
};

// A room workbook with 2, 2.5, 2 and abc: the sheet replaces every room of
// the exam, so it is refused whole with each bad row named and the rooms
// stay as they were; the good row alone is stored, and is in the file when
// the message says so; an arrangement after it gives every seat one student.
TEST_F(RoomRules, RoomNumbersAreWholeAndUnique)
{
    auto d = rooms();
    const QVariantList caption = {QStringLiteral("考室编号"), QStringLiteral("考室名称"), QStringLiteral("考室排列"),
                                  QStringLiteral("考室地点"), QStringLiteral("年级")};
    const QVariantList room2 = {2, QStringLiteral("第2考场"), QStringLiteral("7,7,8,8"), QStringLiteral("一楼"),
                                QStringLiteral("初一年")};
    const std::vector<QVariantList> rows = {
        caption,
        room2,
        {QStringLiteral("2.5"), QStringLiteral("第2考场"), QStringLiteral("7,7,8,8"), QStringLiteral("二楼"),
         QStringLiteral("初一年")},
        {2, QStringLiteral("第2考场"), QStringLiteral("7,7,8,8"), QStringLiteral("三楼"), QStringLiteral("初一年")},
        {QStringLiteral("abc"), QStringLiteral("第3考场"), QStringLiteral("7,7,8,8"), QStringLiteral("四楼"),
         QStringLiteral("初一年")},
        {2.5, QStringLiteral("第4考场"), QStringLiteral("7,7,8,8"), QStringLiteral("五楼"), QStringLiteral("初一年")}};
    const QStringList before = roomRows(testt);
    importRooms(*d, roomBook(rows));
    EXPECT_EQ(ui.last(),
              QStringLiteral("工作表“考室”中有以下数据不能导入，[考室参数表]没有导入，数据库中原有的数据保持不变：\n"
                             "第3行A列：考室编号“2.5”不是整数\n"
                             "第4行A列：考室编号2与第2行相同，一个考室只能导入一次\n"
                             "第5行A列：考室编号“abc”不是数字\n"
                             "第6行A列：考室编号“2.5”不是整数"));
    EXPECT_EQ(roomRows(testt), before);
    const QString path = roomBook({caption, room2});

    // What another copy reads when the message comes.
    const auto other = otherCopy();
    QStringList seenByOther;
    const UiHandlers recorded = uiHandlers();
    UiHandlers watching = recorded;
    watching.message = [&](const Message &m) {
        if (m.text.contains(QStringLiteral("成功导入")))
            for (const QVariantList &r : other->rows(QStringLiteral("SELECT [index],KaoShiDiDian FROM tKaoShiCanShu "
                                                                    "WHERE Year=? AND XueQi=? AND TestT=?"),
                                                     {year, xueqi, testt}))
                seenByOther << r[0].toString() + QLatin1Char('|') + r[1].toString();
        return recorded.message(m);
    };
    installUiHandlers(watching);
    importRooms(*d, path);
    installUiHandlers(recorded);

    EXPECT_EQ(roomRows(testt), QStringList{QStringLiteral("2|第2考场|1")});
    EXPECT_EQ(ui.last(), QStringLiteral("成功导入 [考室参数表] 数据!"));
    EXPECT_EQ(seenByOther, QStringList{QStringLiteral("2|一楼")});

    addClass(1, 25);
    ASSERT_TRUE(bianPaiByNum(exam(), true, false, {}));
    QSet<QString> seats;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT KaoShiIndex, KSNum FROM tKaoShiBianPai WHERE Year=? "
                                                         "AND XueQi=? AND TestT=? AND KaoShiIndex IS NOT NULL"),
                                          {year, xueqi, testt}))
        seats.insert(r[0].toString() + QLatin1Char('/') + r[1].toString());
    EXPECT_EQ(seats.size(), 25);
}

// The default rooms are the grade's the grade box shows, in the grid and
// in the table; 填充 is not needed first.
TEST_F(RoomRules, DefaultRoomsTakeTheGradeShown)
{
    auto d = rooms();
    pick(d->cmbNj, QStringLiteral("高一年"));
    const QString other = QStringLiteral("期末考");
    pick(d->cmbTesttype, other);
    ASSERT_EQ(d->grid->model()->storedRowCount(), 10);
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(d->grid->text(row, 3), QStringLiteral("高一年"));
    // Rooms 应用 appends are that grade's too.
    d->CmbKaoShiNums->setEditText(QStringLiteral("12"));
    d->CmdApplyKaoShiNums->click();
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu WHERE TestT=? AND Grade=5"), {other}).toInt(),
              12);
}

// While the dialog shows its default rooms, nothing is stored: another copy
// writes at once and sees no rooms; leaving writes nothing, an edit stores
// every default room with it.
TEST_F(RoomRules, TheOpenDialogBlocksNoOtherCopy)
{
    auto d = rooms();
    ASSERT_EQ(d->grid->model()->storedRowCount(), 10);
    EXPECT_TRUE(roomRows(testt).isEmpty());
    const auto other = otherCopy();
    EXPECT_NO_THROW(other->exec(QStringLiteral("INSERT INTO tHSR(ID,Year,XueQi,TestT,Grade,cls,num,StName,[语文]) "
                                               "VALUES (1,?,?,?,1,1,1,'张三','90')"),
                                {year, xueqi, testt}));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu")).toInt(), 0);
    d->reject();
    d.reset();
    EXPECT_TRUE(roomRows(testt).isEmpty());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT [语文] FROM tHSR WHERE ID=1")), QVariant(QStringLiteral("90")));

    // An edited room stores every default room, the edit in place.
    d = rooms();
    d->grid->setCurrentCell(0, 2);
    d->grid->setValue(0, 2, QStringLiteral("一楼"));
    ASSERT_TRUE(d->grid->commit());
    EXPECT_NO_THROW(other->exec(QStringLiteral("UPDATE tHSR SET [语文]='91' WHERE ID=1")));
    d->reject();
    d.reset();
    EXPECT_EQ(roomRows(testt).size(), 10);
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT count(*) FROM tKaoShiCanShu WHERE [index]=1 AND KaoShiDiDian='一楼'"))
                  .toInt(),
              1);
}

} // namespace

// Rooms are numbered 1 to 999, the room part of an admission number, and a
// desk layout is whole desks per column. Each refusal, through 应用, the
// grid, a paste or the room workbook, names its box or row and changes
// nothing; what is stored afterwards seats a grade in every room.
TEST_F(RoomRules, RoomNumbersAndLayoutsASchoolCannotUseAreRefused)
{
    createDefaultRooms(year, xueqi, testt, 10, 1, 1);
    auto d = rooms();
    ASSERT_EQ(d->grid->model()->storedRowCount(), 10);
    const QByteArray before = databaseHash();

    const struct {
        const char *count, *start, *message;
    } applied[] = {
        {"3", "0", "“考室起始编号”填的是0：考室编号0不在1到999之间，请重新输入!"},
        // A sign never reaches the rule: the box takes no negative.
        {"3", "-2", "“考室起始编号”不能是负数(填的是“-2”)，请重新输入!"},
        {"100000", "1", "“考室所需总数”填的是100000，从1起编号会到100000：考室编号100000不在1到999之间，请重新输入!"},
        {"2", "999", "“考室所需总数”填的是2，从999起编号会到1000：考室编号1000不在1到999之间，请重新输入!"},
    };
    for (const auto &a : applied) {
        SCOPED_TRACE(a.count + std::string("/") + a.start);
        d->CmbKaoShiNums->setEditText(QString::fromUtf8(a.count));
        d->CmbKaoShiStart->setEditText(QString::fromUtf8(a.start));
        ui.messages.clear();
        d->CmdApplyKaoShiNums->click();
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(a.message)});
        EXPECT_EQ(databaseHash(), before);
    }

    // Whichever window asks, the rooms engine stores no such number.
    EXPECT_THROW(createDefaultRooms(year, xueqi, QStringLiteral("期末考"), 3, 0), ExamRoomError);
    EXPECT_THROW(applyKaoShiNums(year, xueqi, testt, 2, 999), ExamRoomError);
    EXPECT_EQ(databaseHash(), before);

    // Typed into the grid, pasted onto it.
    const QString why =
        QStringLiteral("不是1到99的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)，没有保存。");
    const struct {
        const char *layout, *where;
    } layouts[] = {
        {"6,6,x", "考室排列“6,6,x”中的“x”"},    {"0,0,0", "考室排列“0,0,0”中的“0”"}, {"100000", "考室排列“100000”"},
        {"7，7，8，8", "考室排列“7，7，8，8”"}, {"7,,8", "考室排列“7,,8”中的“”"},    {"-7,8", "考室排列“-7,8”中的“-7”"},
    };
    RecordsetModel &model = *d->grid->model();
    for (const auto &l : layouts) {
        const QString layout = QString::fromUtf8(l.layout);
        SCOPED_TRACE(l.layout);
        ui.messages.clear();
        d->grid->setCurrentCell(1, 1);
        EXPECT_FALSE(model.setData(model.index(1, 1), layout, Qt::EditRole));
        d->grid->commit();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("第2行(第2考场)：") + QString::fromUtf8(l.where) + why});
        EXPECT_EQ(databaseHash(), before);

        ui.messages.clear();
        setClipboardText(layout + QStringLiteral("\r\n"));
        d->grid->view()->selectionModel()->select(model.index(2, 1), QItemSelectionModel::ClearAndSelect);
        d->mnu_Paste->trigger();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("第3行(第3考场)：") + QString::fromUtf8(l.where) + why});
        EXPECT_EQ(databaseHash(), before);
    }

    // The room workbook replaces every room: one room or layout no school
    // uses refuses the sheet, naming its row.
    const struct {
        QVariant room;
        const char *layout, *problem;
    } sheets[] = {
        {0, "7,7,8,8", "第3行A列：考室编号0不在1到999之间"},
        {-1, "7,7,8,8", "第3行A列：考室编号-1不在1到999之间"},
        {1000, "", "第3行A列：考室编号1000不在1到999之间"},
        {2, "6,6,x",
         "第3行C列：考室排列“6,6,x”中的“x”不是1到99的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)"},
        {2, "0,0,0",
         "第3行C列：考室排列“0,0,0”中的“0”不是1到99的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)"},
        {2, "100000", "第3行C列：考室排列“100000”不是1到99的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)"},
    };
    for (const auto &sh : sheets) {
        SCOPED_TRACE(sh.room.toString().toStdString() + " " + sh.layout);
        const QString path =
            roomBook({{QStringLiteral("考室编号"), QStringLiteral("考室名称"), QStringLiteral("考室排列")},
                      {1, QStringLiteral("第1考场"), QStringLiteral("7,7,8,8")},
                      {sh.room, QStringLiteral("另一个"), QString::fromUtf8(sh.layout)}});
        ui.messages.clear();
        EXPECT_FALSE(importKaoShiCanShuFromExcel(year, xueqi, testt, path, QStringLiteral("考室"), Progress{}));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("工作表“考室”中有以下数据不能导入，[考室参数表]没有导入，"
                                                         "数据库中原有的数据保持不变：\n")
                                          + QString::fromUtf8(sh.problem)});
        EXPECT_EQ(databaseHash(), before);
    }

    // An empty layout is the default one; the top room is 999.
    d->grid->setCurrentCell(1, 1);
    EXPECT_TRUE(model.setData(model.index(1, 1), QString(), Qt::EditRole));
    ASSERT_TRUE(d->grid->commit());
    d->CmbKaoShiNums->setEditText(QStringLiteral("3"));
    d->CmbKaoShiStart->setEditText(QStringLiteral("997"));
    ui.messages.clear();
    d->CmdApplyKaoShiNums->click();
    EXPECT_TRUE(ui.messages.empty()) << qPrintable(ui.texts().join(QLatin1Char('\n')));
    EXPECT_EQ(roomRows(testt), (QStringList{QStringLiteral("997|第997考场|1"), QStringLiteral("998|第998考场|1"),
                                            QStringLiteral("999|第999考场|1")}));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT KaoShiPaiLie FROM tKaoShiCanShu WHERE [index]=998")).toString(),
              QStringLiteral("7,7,8,8"));

    // Every stored room seats students, and their admission numbers begin
    // with the room.
    addClass(1, 90);
    ASSERT_TRUE(bianPaiByNum(exam(), false, true, {}));
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT KaoShiIndex,count(*),min(zkh),max(zkh) FROM "
                                                         "tKaoShiBianPai GROUP BY KaoShiIndex ORDER BY KaoShiIndex")))
        EXPECT_EQ(r[1].toInt(), 30) << qPrintable(r[0].toString());
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT group_concat(zkh) FROM (SELECT zkh FROM tKaoShiBianPai WHERE KSNum=1 "
                                        "ORDER BY zkh)"))
                  .toString(),
              QStringLiteral("997001,998001,999001"));
}

// After every room went, 应用 changes nothing until the exam is chosen
// again, and says so.
TEST_F(RoomRules, ApplyWithoutRoomsSaysWhy)
{
    createDefaultRooms(year, xueqi, testt, 10, 1, 1);
    auto d = rooms();
    d->CmbKaoShiNums->setEditText(QStringLiteral("0"));
    ui.answers = {MsgResult::Yes};
    d->CmdApplyKaoShiNums->click();
    ASSERT_TRUE(roomRows(testt).isEmpty());
    const QByteArray before = databaseHash();
    d->CmbKaoShiNums->setEditText(QStringLiteral("12"));
    ui.messages.clear();
    d->CmdApplyKaoShiNums->click();
    EXPECT_EQ(ui.texts(), QStringList{year + xueqi + testt
                                      + QStringLiteral("没有考室，考室个数没有改变。\r\n请重新选择考试后再应用。")});
    EXPECT_EQ(databaseHash(), before);
}

// The room calculator names a grade it does not know instead of counting
// nobody.
TEST_F(RoomRules, TheRoomCalculatorNamesAnUnknownGrade)
{
    addClass(1, 60);
    frmCalKSNums d;
    pick(d.CmbYear, year);
    d.cmbNj->setEditText(QStringLiteral("初一"));
    d.cmdCal->click();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("没有“初一”这个年级，请从列表中选择年级!")});
    EXPECT_TRUE(d.lbltips->isHidden());
    pick(d.cmbNj, grade);
    d.cmdCal->click();
    EXPECT_EQ(d.lbltips->text(), QStringLiteral("共需2个考室"));
}

// A desk layout typed in full-width mode (７,７) is digits wherever it comes
// in, the grid's keys, its paste, the room workbook, and is stored in ASCII,
// everything else as typed; a room number ８ in the workbook is room 8. The
// arrangement reads every stored layout as the check did: every seat is
// filled.
TEST_F(RoomRules, FullWidthDigitsInLayoutsAndRoomNumbersAreDigits)
{
    createDefaultRooms(year, xueqi, testt, 3, 1, 1);
    addClass(1, 68);
    auto d = rooms();
    RecordsetModel &model = *d->grid->model();
    const int layout = d->grid->columnIndex(QStringLiteral("KaoShiPaiLie"));
    const auto roomRowid = [&](int index) {
        return gDB.scalar(QStringLiteral("SELECT rowid FROM tKaoShiCanShu WHERE [index]=? AND TestT=?"), {index, testt})
            .toLongLong();
    };
    const QStringList before = databaseRows();

    // Room 1 typed key by key, room 2 pasted.
    d->grid->setCurrentCell(0, layout);
    d->grid->view()->edit(model.index(0, layout));
    QLineEdit *editor = d->grid->cellEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    for (QChar c : QStringLiteral("７, ７")) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    d->grid->setCurrentCell(1, layout);
    setClipboardText(QStringLiteral("８,８,８\r\n"));
    d->grid->view()->selectionModel()->select(model.index(1, layout), QItemSelectionModel::ClearAndSelect);
    d->mnu_Paste->trigger();
    EXPECT_EQ(ui.texts(), QStringList());
    const QString roomTable = QStringLiteral("tKaoShiCanShu"), layoutField = QStringLiteral("KaoShiPaiLie");
    EXPECT_EQ(databaseChanges(before, databaseRows()),
              cellChanges(before, {{roomTable, roomRowid(1), layoutField, QStringLiteral("7, 7")},
                                   {roomTable, roomRowid(2), layoutField, QStringLiteral("8,8,8")}}));

    // 14 + 24 + 30 seats for 68 students.
    const auto arrange = [&] {
        frmKaoShiBianPai a;
        pick(a.CmbYear, year);
        pick(a.CmbXueqi, xueqi);
        pick(a.cmbTesttype, testt);
        pick(a.cmbNj, grade);
        a.ChkClsFenZu->setChecked(false);
        ui.messages.clear();
        a.CmdBianPai->click();
        QStringList seated;
        for (const QVariantList &r :
             gDB.rows(QStringLiteral("SELECT KaoShiIndex, count(*) FROM tKaoShiBianPai WHERE "
                                     "KaoShiIndex IS NOT NULL GROUP BY KaoShiIndex ORDER BY 1")))
            seated << r[0].toString() + QLatin1Char(':') + r[1].toString();
        return seated;
    };
    EXPECT_EQ(arrange(), QStringList({QStringLiteral("1:14"), QStringLiteral("2:24"), QStringLiteral("3:30")}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("考室编排成功!")});

    // The room workbook: room ８ as text, its layout in full-width digits.
    std::vector<QVariantList> sheet = {
        {QStringLiteral("考室编号"), QStringLiteral("考室名称"), QStringLiteral("考室排列"), QStringLiteral("考室地点"),
         QStringLiteral("年级")},
        {QStringLiteral("８"), QStringLiteral("第8考场"), QStringLiteral("７,７,８,８"), QStringLiteral("一楼"),
         QStringLiteral("初一年")},
        {9, QStringLiteral("第9考场"), QStringLiteral("８，８"), QStringLiteral("二楼"), QStringLiteral("初一年")},
        {10, QStringLiteral("第10考场"), QStringLiteral("８ , 8"), QStringLiteral("三楼"), QStringLiteral("初一年")}};
    // A full-width comma separates nothing: that sheet is refused whole.
    const QStringList arranged = databaseRows();
    ui.messages.clear();
    EXPECT_FALSE(importKaoShiCanShuFromExcel(year, xueqi, testt, roomBook(sheet), QStringLiteral("考室"), Progress{}));
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral(
                  "工作表“考室”中有以下数据不能导入，[考室参数表]没有导入，数据库中原有的数据保持不变：\n"
                  "第3行C列：考室排列“８，８”不是1到99的整数(排列方式是每列的座位数，用英文逗号隔开，如7,7,8,8)")});
    EXPECT_EQ(databaseRows(), arranged);

    sheet[2][2] = QStringLiteral("８");
    importRooms(*d, roomBook(sheet));
    EXPECT_EQ(ui.last(), QStringLiteral("成功导入 [考室参数表] 数据!"));
    QStringList rooms;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [index],KaoShiName,KaoShiPaiLie,KaoShiDiDian FROM "
                                                         "tKaoShiCanShu WHERE TestT=? ORDER BY [index]"),
                                          {testt}))
        rooms << r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|') + r[2].toString()
                     + QLatin1Char('|') + r[3].toString();
    EXPECT_EQ(rooms, QStringList({QStringLiteral("8|第8考场|7,7,8,8|一楼"), QStringLiteral("9|第9考场|8|二楼"),
                                  QStringLiteral("10|第10考场|8 , 8|三楼")}));
    // Nothing but the exam's rooms changed.
    for (const QString &change : databaseChanges(arranged, databaseRows()))
        EXPECT_TRUE(change.startsWith(QStringLiteral("- tKaoShiCanShu "))
                    || change.startsWith(QStringLiteral("+ tKaoShiCanShu "))
                    || change.contains(QStringLiteral("sqlite_sequence")))
            << qPrintable(change);

    EXPECT_EQ(arrange(), QStringList({QStringLiteral("8:30"), QStringLiteral("9:8"), QStringLiteral("10:16")}));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral(
                              "考室编排成功！但还有14个学生尚未编入考室！\r\n请您到考室参数里适当增加考室!")});
}
