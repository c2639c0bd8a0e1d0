#include "SheetFixture.h"

#include "sheet/GridRowWriters.h"
#include "sheet/ScoreGridColumns.h"

#include <memory>

namespace {

// A score grid laid out as the main window's, over the score rows of class 1
// of 上学期 期末考.
struct RowWriters : SheetFixture {
    RecordsetModel grid;

    void SetUp() override
    {
        SheetFixture::SetUp();
        grid.allowAddNew = true;
        grid.setRecordset(std::make_shared<Recordset>(
            gDB, u("SELECT * FROM tHSR WHERE Year=? AND Grade=1 AND cls=1 AND XueQi='上学期' AND TestT='期末考' ORDER BY num"),
            QVariantList{year}));
        iniScoreGridColumns(grid, false, 240);
    }
    qint32 idOf(int row) { return grid.text(row, ScoreCol::Id).toInt(); }
    int newRow() { return grid.rowCount() - 1; }
};

} // namespace

TEST_F(RowWriters, TheNameRecordIsFoundOrAdded)
{
    const qint64 before = scalar(u("SELECT count(*) FROM tStu")).toLongLong();
    EXPECT_EQ(saveTstuName(QString(), 1), 0);
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tStu")).toLongLong(), before);

    const qint32 made = saveTstuName(u("新同学"), 99999); // an ID tStu does not hold
    EXPECT_NE(made, 99999);
    EXPECT_EQ(scalar(u("SELECT StName FROM tStu WHERE Id=?"), {made}).toString(), u("新同学"));
    EXPECT_EQ(saveTstuName(u("改名"), made), made);
    EXPECT_EQ(scalar(u("SELECT StName FROM tStu WHERE Id=?"), {made}).toString(), u("改名"));
}

TEST_F(RowWriters, ANewRowsStudentGetsANameRecordAndAClassRoll)
{
    const int row = newRow();
    grid.setValue(row, ScoreCol::Year, year);
    grid.setValue(row, ScoreCol::Cls, 1);
    grid.setValue(row, ScoreCol::Num, 9);
    grid.setValue(row, ScoreCol::Stname, u("插班生"));
    grid.setValue(row, ScoreCol::Like, 0);
    saveGridStName(grid, row, {});
    const qint32 id = idOf(row);
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(u("SELECT StName FROM tStu WHERE Id=?"), {id}).toString(), u("插班生"));
    saveGridRowToXncn(grid, row, u("初一年"), {});
    EXPECT_EQ(scalar(u("SELECT Cls || ':' || Num || ':' || StName || ':' || LiKe FROM tXNCN WHERE ID=? AND Grade=1 AND Year=?"),
                     {id, year}).toString(),
              u("1:9:插班生:0"));
}

TEST_F(RowWriters, ClassRollFieldsFollowTheirRules)
{
    const qint32 id = idOf(0);
    const auto roll = [&](const char *field) {
        return scalar(QStringLiteral("SELECT [%1] FROM tXNCN WHERE ID=? AND Grade=1 AND Year=?").arg(u(field)), {id, year});
    };
    gDB.exec(u("UPDATE tXNCN SET StCode='G1', LiKe=1 WHERE ID=?"), {id});
    const QString name = roll("StName").toString();

    grid.setValue(0, ScoreCol::Stcode, QString());   // always copied: the code empties
    grid.setValue(0, ScoreCol::Stname, QVariant());  // an empty name leaves the stored one
    grid.setValue(0, ScoreCol::Like, 0);              // shown as 文科: stored False
    const EditedFields edited{u("StCode"), u("stname"), u("like")};
    saveGridRowToXncn(grid, 0, u("初一年"), edited);
    EXPECT_EQ(roll("StCode").toString(), QString());
    EXPECT_EQ(roll("StName").toString(), name);
    EXPECT_EQ(roll("LiKe").toInt(), 0);

    grid.setValue(0, ScoreCol::Like, QVariant());    // an empty cell leaves the stored value
    saveGridRowToXncn(grid, 0, u("初一年"), edited);
    EXPECT_EQ(roll("LiKe").toInt(), 0);
    grid.setValue(0, ScoreCol::Like, 1);              // 理科: True
    saveGridRowToXncn(grid, 0, u("初一年"), edited);
    EXPECT_EQ(roll("LiKe").toInt(), 1);

    // The grade is part of the key: another grade gets a class roll of its
    // own, with the whole row.
    saveGridRowToXncn(grid, 0, u("初二年"), {});
    EXPECT_EQ(scalar(u("SELECT count(*) FROM tXNCN WHERE ID=? AND Year=?"), {id, year}).toInt(), 2);
}

TEST_F(RowWriters, AnEmptiedNameKeepsTheRowsStudent)
{
    const qint32 id = idOf(0);
    grid.setValue(0, ScoreCol::Stname, QVariant());
    saveGridStName(grid, 0, {u("stname")});
    EXPECT_EQ(idOf(0), id);
}

TEST_F(RowWriters, TheScoreRowWriterLeavesTheSourceAlone)
{
    const qint32 id = idOf(0);
    gDB.exec(u("UPDATE tHSR SET stFrom='外校' WHERE ID=? AND TestT='期末考'"), {id});
    grid.setValue(0, ScoreCol::Stfrom, u("本校"));
    const int math = grid.columnIndex(u("数学"));
    grid.setValue(0, math, u("99"));
    saveGridRowToHsr(grid, 0, u("初一年"), u("下学期"), u("期中考"), u("数学"), {u("stfrom")});
    const auto row = gDB.rows(u("SELECT stFrom, 数学, cls FROM tHSR WHERE ID=? AND XueQi='下学期' AND TestT='期中考'"), {id});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(row[0][0].toString().isEmpty());
    EXPECT_EQ(row[0][1].toString(), u("99"));
    EXPECT_EQ(row[0][2].toInt(), 1);
    saveGridRowToHsr(grid, 0, u("初一年"), u("上学期"), u("期末考"), QString(), {u("stfrom")});
    EXPECT_EQ(scalar(u("SELECT stFrom FROM tHSR WHERE ID=? AND TestT='期末考'"), {id}).toString(), u("外校"));
}

// Storing a typed cell writes the field typed into the class roll: a field
// the roll holds nothing in (Null) stays Null, not an empty text, and what
// the roll holds beside it stays as it is, whatever the row shows.
TEST_F(RowWriters, StoringACellWritesTheFieldTypedAlone)
{
    const qint32 id = idOf(0);
    for (const char *table : {"tHSR", "tXNCN"})
        gDB.exec(u("UPDATE %1 SET bmh=NULL, zkh=NULL, stFrom=NULL, StCode=NULL WHERE ID=?").arg(u(table)), {id});
    UiRecorder ui;
    frmmain w;
    ASSERT_TRUE(w.choose(w.cmbgrade, u("初一年")));
    ASSERT_TRUE(w.choose(w.cmbTesttype, u("期末考")));
    ASSERT_TRUE(w.choose(w.cmbcls, u("1班")));
    ASSERT_EQ(w.grid->text(0, ScoreCol::Id).toInt(), id);
    const auto nullsInRoll = [&] {
        QStringList out;
        for (const char *field : {"bmh", "zkh", "stFrom", "StCode"})
            if (scalar(u("SELECT [%1] IS NULL FROM tXNCN WHERE ID=? AND Year=? AND Grade=1").arg(u(field)), {id, year})
                    .toInt()
                == 1)
                out << u(field);
        return out;
    };
    typeInto(w, 0, w.grid->columnIndex(u("语文")), u("88"));
    typeInto(w, 0, ScoreCol::Stname, u("改名"));
    w.grid->setCurrentCell(1, ScoreCol::Stname); // the row is stored
    EXPECT_EQ(scalar(u("SELECT StName FROM tXNCN WHERE ID=? AND Year=?"), {id, year}).toString(), u("改名"));
    EXPECT_EQ(nullsInRoll(), list({"bmh", "zkh", "stFrom", "StCode"}));

    // Codes and sex the roll took since the grid was bound stay when the
    // name is typed again: the row's empty cells are no edit.
    gDB.exec(u("UPDATE tXNCN SET bmh='B7', StCode='G7', StSex='女' WHERE ID=?"), {id});
    typeInto(w, 0, ScoreCol::Stname, u("再改"));
    w.grid->setCurrentCell(1, ScoreCol::Stname);
    EXPECT_EQ(nullsInRoll(), list({"zkh", "stFrom"}));
    EXPECT_EQ(gDB.rows(u("SELECT StName, bmh, StCode, StSex FROM tXNCN WHERE ID=? AND Year=?"), {id, year}),
              (std::vector<QVariantList>{{u("再改"), u("B7"), u("G7"), u("女")}}));
    EXPECT_TRUE(ui.messages.empty());
}
