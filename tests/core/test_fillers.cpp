/*
 * Checks the routines that fill list boxes and drop-downs with grades, years, terms, exam types,
 * classes and subjects from gDB. Most tests write or delete rows there directly, call a filler,
 * and compare the items in order along with the current row, the shown text or the selection. Many
 * start from a box that already shows something, so that replacing, appending, emptying and
 * leaving alone can be told apart.
 */
#include "ExamFixture.h"

#include "core/ExamKey.h"
#include "core/ListFillers.h"
#include "core/Subjects.h"

#include <functional>
#include <ostream>

namespace {

// Gives the selected rows in ascending order. Selection is kept apart from the current row, so it
// has to be asked for row by row.
QList<int> selectedRows(const ListBox &box)
{
    QList<int> out;
    for (int i = 0; i < box.count(); ++i)
        if (box.isSelected(i))
            out << i;
    return out;
}

class FillersTest : public ExamFixture {
protected:
    // Takes the grade's code, while the fillers take its name. The class is a QVariant so that a
    // null, a student without a class, can be stored too.
    void addRoll(int gcode, const QVariant &cls)
    {
        gDB.exec(QStringLiteral("INSERT INTO tXNCN ([Year], Grade, Cls) VALUES (?, ?, ?)"),
                 {year, gcode, cls});
    }
    void addAbRow(const QString &examType)
    {
        gDB.exec(QStringLiteral("INSERT INTO tABSR (ID, [Year], XueQi, TestT, Grade) VALUES (1, ?, ?, ?, 1)"),
                 {year, xueqi, examType});
    }
    // A box that shows something already: two items, the second chosen.
    static MemoryListBox shownBox()
    {
        MemoryListBox box;
        box.addItem(u("旧一"));
        box.addItem(u("旧二"));
        // Row 0 is selected while row 1 is current, so a filler that disturbs just one of the two
        // states is noticed.
        box.setSelected(0, true);
        box.setCurrentIndex(1);
        return box;
    }
    static void expectShownBox(const MemoryListBox &box)
    {
        EXPECT_EQ(box.items(), list({"旧一", "旧二"}));
        EXPECT_EQ(box.currentIndex(), 1);
        EXPECT_EQ(box.text(), u("旧二"));
        EXPECT_EQ(selectedRows(box), QList<int>{0});
    }
};

TEST_F(FillersTest, EmptyReferenceTableLeavesTheBoxUntouched)
{
    const struct { const char *table; std::function<bool(ListBox &)> fill; } cases[] = {
        {"tGrade", iniCmbGrade}, {"tGrade", iniLstGrade}, {"TXL", iniCmbYear},
        {"txueqi", iniCmbXueqi}, {"testt", iniCmbTestt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        // The cases share one database and deletions stay in force. tGrade is therefore already
        // empty when its second filler runs.
        gDB.exec(QStringLiteral("DELETE FROM ") + u(c.table));
        MemoryListBox box = shownBox();
        EXPECT_FALSE(c.fill(box));
        expectShownBox(box);
    }
}

TEST_F(FillersTest, ReferenceTablesInStoredOrder)
{
    // The box starts with row 1 current, so the -1 below proves that the filler dropped the old
    // choice.
    MemoryListBox grades = shownBox();
    EXPECT_TRUE(iniCmbGrade(grades));
    EXPECT_EQ(grades.items(), list({"初一年", "初二年", "初三年", "初四年", "高一年", "高二年", "高三年",
                                    "高四年", "高二文", "高二理", "高三文", "高三理"}));
    EXPECT_EQ(grades.currentIndex(), -1); // nothing chosen

    MemoryListBox terms;
    EXPECT_TRUE(iniCmbXueqi(terms));
    EXPECT_EQ(terms.items(), list({"上学期", "下学期"}));
    EXPECT_EQ(terms.text(), u("上学期"));

    MemoryListBox types;
    EXPECT_TRUE(iniCmbTestt(types));
    EXPECT_EQ(types.count(), 18);
    EXPECT_EQ(types.text(), u("期中考"));
}

TEST_F(FillersTest, YearBoxShowsTheCurrentSchoolYearEvenWhenTxlLacksIt)
{
    MemoryListBox full;
    EXPECT_TRUE(iniCmbYear(full));
    EXPECT_EQ(full.itemText(0), u("2035~2036学年")); // newest first
    EXPECT_EQ(full.count(), 20);

    gDB.exec(QStringLiteral("DELETE FROM TXL"));
    // Both years lie in the past, so the current school year is not among the items. The box must
    // still show it as its text, which is compared with currentSchoolYear() because it depends on
    // the day of the run.
    gDB.exec(QStringLiteral("INSERT INTO TXL (XLName) VALUES (?), (?)"),
             {u("2001~2002学年"), u("2002~2003学年")});
    MemoryListBox box = shownBox();
    EXPECT_TRUE(iniCmbYear(box));
    EXPECT_EQ(box.items(), list({"2002~2003学年", "2001~2002学年"}));
    EXPECT_EQ(box.text(), currentSchoolYear());
}

TEST_F(FillersTest, ExamTypesThatHaveScoreRows)
{
    // 期末考 is stored twice but expected once, and ahead of 期中考, as the rows were added.
    addRow(1, 1, {}, u("期末考"));
    addRow(2, 1, {}, u("期中考"));
    addRow(3, 2, {}, u("期末考"));
    // This type goes to tABSR alone, so it must not turn up in the lists read from tHSR. The quote
    // in it has to come through unchanged.
    addAbRow(u("月考\"一"));

    MemoryListBox hsr = shownBox();
    EXPECT_TRUE(iniCmbTesttInHSR(hsr, year, xueqi, grade));
    EXPECT_EQ(hsr.items(), list({"期末考", "期中考"}));
    EXPECT_EQ(hsr.currentIndex(), 0);

    MemoryListBox ab = shownBox();
    EXPECT_TRUE(iniCmbTesttInABSR(ab, year, xueqi, grade));
    EXPECT_EQ(ab.items(), list({"月考\"一"}));
    EXPECT_EQ(ab.currentIndex(), 0);

    MemoryListBox lst = shownBox();
    // Here the grade comes before the term and the box comes last, unlike in the two calls above.
    // The three keys are all texts, so swapped arguments would still compile.
    iniLstTestt(year, grade, xueqi, lst);
    EXPECT_EQ(lst.items(), list({"期末考", "期中考"}));

    // Another term has no score rows: the boxes are emptied.
    for (auto fill : {iniCmbTesttInHSR, iniCmbTesttInABSR}) {
        MemoryListBox none = shownBox();
        EXPECT_FALSE(fill(none, year, u("下学期"), grade));
        EXPECT_EQ(none.count(), 0);
    }
    MemoryListBox none = shownBox();
    iniLstTestt(year, grade, u("下学期"), none);
    EXPECT_EQ(none.count(), 0);
}

TEST_F(FillersTest, ClassesInNumericOrder)
{
    // Added out of order on purpose. Sorted as text, 10班 would come before 2班.
    for (int cls : {10, 2, 1})
        addRoll(1, cls);
    addRoll(1, 2);          // a second student of class 2
    addRoll(1, QVariant()); // no class: no item
    addRoll(2, 7);          // another grade

    MemoryListBox cmb = shownBox();
    EXPECT_TRUE(iniCmbCls(cmb, year, grade));
    // The drop-down ends with an item for all classes and shows it. The list below has no such
    // item and selects every class instead.
    EXPECT_EQ(cmb.items(), list({"1班", "2班", "10班", "所有班级"}));
    EXPECT_EQ(cmb.text(), u("所有班级"));

    MemoryListBox lst;
    EXPECT_TRUE(iniLstCls(lst, year, grade));
    EXPECT_EQ(lst.items(), list({"1班", "2班", "10班"}));
    EXPECT_EQ(selectedRows(lst), (QList<int>{0, 1, 2}));
}

TEST_F(FillersTest, GradeWithoutRollRows)
{
    MemoryListBox cmb = shownBox();
    // False means that no class was found, not that the box is empty: the item for all classes is
    // still added and chosen.
    EXPECT_FALSE(iniCmbCls(cmb, year, u("初三年")));
    EXPECT_EQ(cmb.items(), list({"所有班级"}));
    EXPECT_EQ(cmb.currentIndex(), 0);

    MemoryListBox lst = shownBox();
    EXPECT_FALSE(iniLstCls(lst, year, u("没有的年段")));
    EXPECT_EQ(lst.count(), 0);
}

TEST_F(FillersTest, ClassZeroIsListed)
{
    // Class 0 is a number like any other; a null class is what yields no item.
    addRoll(1, 0);
    MemoryListBox lst;
    EXPECT_TRUE(iniLstCls(lst, year, grade));
    EXPECT_EQ(lst.items(), list({"0班"}));
}

TEST_F(FillersTest, SubjectsReplaceOrAppend)
{
    MemoryListBox lst = shownBox();
    iniLstSubs(lst, true);
    // Appending keeps the two old items, so the first subject lands in row 2.
    EXPECT_EQ(lst.count(), 2 + 17);
    EXPECT_EQ(lst.itemText(2), u("政治"));

    MemoryListBox cmb = shownBox();
    iniCmbSubs(cmb, false);
    EXPECT_EQ(cmb.count(), 17);
    EXPECT_EQ(cmb.text(), u("政治"));

    gDB.exec(QStringLiteral("DELETE FROM tsubs"));
    MemoryListBox kept = shownBox();
    // With no subjects to append, the old items stay but the current row moves from 1 to 0.
    // Without appending, as below, the box ends up empty with no current row.
    iniCmbSubs(kept, true);
    EXPECT_EQ(kept.items(), list({"旧一", "旧二"}));
    EXPECT_EQ(kept.currentIndex(), 0);

    MemoryListBox emptied = shownBox();
    iniCmbSubs(emptied, false);
    EXPECT_EQ(emptied.count(), 0);
    EXPECT_EQ(emptied.currentIndex(), -1);
}

TEST_F(FillersTest, SavedSubjectOrder)
{
    gDB.exec(QStringLiteral("INSERT INTO tGrade (Grade) VALUES (?)"), {u("高\"一")}); // code 13
    // The saved text is cut at each plus sign and empty pieces are kept, so two signs in a row
    // give an empty subject between them. A null order gives one empty text, the same as a grade
    // without a row.
    const struct { QVariant saved; QStringList order; } cases[] = {
        {u("语文+数学+英语"), list({"语文", "数学", "英语"})},
        {u("语文++数学"), list({"语文", "", "数学"})},
        {u("语文+"), list({"语文", ""})},
        {u(" 语文 +数学"), list({" 语文 ", "数学"})}, // taken as they stand
        {QVariant(), list({""})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.saved.toString().toStdString());
        gDB.exec(QStringLiteral("DELETE FROM ZFOT"));
        gDB.exec(QStringLiteral("INSERT INTO ZFOT (Grade, SubOrder) VALUES (13, ?)"), {c.saved});
        QStringList order = list({"旧"});
        getSubOrder(order, u("高\"一"));
        EXPECT_EQ(order, c.order);
    }
    QStringList none = list({"旧"});
    getSubOrder(none, u("初二年"));
    EXPECT_EQ(none, list({""}));
}

// A subject marked deleted is dropped with its columns when the main window
// closes: no list offers it, not even a grade's saved order.
TEST_F(FillersTest, ADeletedSubjectIsInNoSubjectList)
{
    // This call is what marks 英语 as deleted, as the last check of the test confirms.
    setSubIsNew(u("英语"));
    gDB.exec(QStringLiteral("INSERT INTO ZFOT (Grade, SubOrder) VALUES (1, ?)"), {u("语文+英语+数学")});
    gDB.exec(QStringLiteral("INSERT INTO ZFOT (Grade, SubOrder) VALUES (2, ?)"), {u("英语")});
    const struct {
        const char *what;
        std::function<QStringList()> fill;
        QStringList expected; // empty: every subject but 英语, in table order
    } cases[] = {
        {"list", [] { MemoryListBox b; iniLstSubs(b, false); return b.items(); }, {}},
        {"list appended", [] { MemoryListBox b; b.addItem(u("旧")); iniLstSubs(b, true); return b.items().mid(1); }, {}},
        {"drop-down", [] { MemoryListBox b; iniCmbSubs(b, false); return b.items(); }, {}},
        {"saved order", [] { QStringList o; getSubOrder(o, u("初一年")); return o; }, list({"语文", "数学"})},
        // Nothing left of the saved order: the lists fall back to tsubs.
        {"saved order of it alone", [] { QStringList o; getSubOrder(o, u("初二年")); return o; }, list({""})},
        {"in use", [] { return subjectsInUse(); }, {}},
    };
    QStringList all;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT Subject FROM tsubs ORDER BY rowid")))
        all << r.value(0).toString();
    // The marked subject still has its row in tsubs; otherwise the lists could lack it without any
    // filtering.
    ASSERT_TRUE(all.contains(u("英语")));
    QStringList kept = all;
    kept.removeAll(u("英语"));
    // An empty expectation stands for the kept subjects. A list holding one empty text is not
    // empty, so that case is compared as it stands.
    for (const auto &c : cases)
        EXPECT_EQ(c.fill(), c.expected.isEmpty() ? kept : c.expected) << c.what;
    EXPECT_EQ(deletedSubjects(), list({"英语"}));
}

} // namespace
