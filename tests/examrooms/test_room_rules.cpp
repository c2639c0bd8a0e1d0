// Rooms are whole, unique and of the grade shown; the room parameters
// dialog, left open, holds nothing that another copy of the program waits on.

#include "QtApp.h"
#include "RoomsFixture.h"

#include "examrooms/frmKaoShiCanShu.h"
#include "platform/grid/BoundGrid.h"
#include "platform/ui/frmlstSheet.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QApplication>
#include <QComboBox>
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
        db->open(folder.file(QStringLiteral("test.mdb")), ScoreSchema::dbPassword());
        return db;
    }
};

// A room workbook with 2, 2.5, 2 and abc: one room 2, the rest listed; the
// rooms are in the file when the message says so; an arrangement after it
// gives every seat one student.
TEST_F(RoomRules, RoomNumbersAreWholeAndUnique)
{
    auto d = rooms();
    WorkbookWriter w(folder.file(QStringLiteral("考室.xlsx")), WorkbookTarget::Replace);
    w.addSheet(QStringLiteral("考室"));
    const std::vector<QVariantList> rows = {
        {QStringLiteral("考室编号"), QStringLiteral("考室名称"), QStringLiteral("考室排列"), QStringLiteral("考室地点"),
         QStringLiteral("年级")},
        {2, QStringLiteral("第2考场"), QStringLiteral("7,7,8,8"), QStringLiteral("一楼"), QStringLiteral("初一年")},
        {QStringLiteral("2.5"), QStringLiteral("第2考场"), QStringLiteral("7,7,8,8"), QStringLiteral("二楼"),
         QStringLiteral("初一年")},
        {2, QStringLiteral("第2考场"), QStringLiteral("7,7,8,8"), QStringLiteral("三楼"), QStringLiteral("初一年")},
        {QStringLiteral("abc"), QStringLiteral("第3考场"), QStringLiteral("7,7,8,8"), QStringLiteral("四楼"),
         QStringLiteral("初一年")},
        {2.5, QStringLiteral("第4考场"), QStringLiteral("7,7,8,8"), QStringLiteral("五楼"), QStringLiteral("初一年")}};
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            w.setCell(int(r) + 1, c + 1, rows[r][c]);
    const QString path = w.save();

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
    EXPECT_EQ(ui.last(), QStringLiteral("共导入1行数据。\n以下4行没有导入：\n"
                                        "第3行：考室编号“2.5”不是整数，这一行没有导入\n"
                                        "第4行：考室编号2与第2行相同，一个考室只能导入一次，这一行没有导入\n"
                                        "第5行：考室编号“abc”不是数字，这一行没有导入\n"
                                        "第6行：考室编号“2.5”不是整数，这一行没有导入"
                                        "\n\n成功导入 [考室参数表] 数据!"));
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
