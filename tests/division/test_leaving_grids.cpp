// Leaving the typed row of the roll, teacher, subject-limit and dictionary
// grids by each of their doors while another program holds the file: the
// refusal is told once and the window stays on the rows as typed (a class
// list back on the class shown); the lock let go, the same door stores the
// row.
#include "OtherCopy.h"
#include "sheet/SheetFixture.h"

#include "division/frmGeneraldic.h"
#include "platform/grid/BoundGrid.h"
#include "roster/StudentRoster.h"
#include "roster/frmDimSubs.h"
#include "roster/frmSubOrMasterTeacher.h"
#include "roster/frmsts.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <memory>

namespace {

// Seeds rows of grade 1, so that the teacher and subject-limit grids have a stored row to type
// into.
struct LeavingGrids : SheetFixture {
    void SetUp() override
    {
        SheetFixture::SetUp();
        gDB.exec(u("DELETE FROM tte"));
        for (int cls = 1; cls <= 2; ++cls)
            gDB.exec(u("INSERT INTO tte(year, Grade, cls, 班主任) VALUES (?,1,?,?)"), {year, cls, u("班主任%1").arg(cls)});
        // A limit already there for this year and grade is kept; one is added just when there is
        // none.
        if (scalar(u("SELECT count(*) FROM tsubdim WHERE Year=? AND Grade=1"), {year}).toInt() == 0)
            gDB.exec(u("INSERT INTO tsubdim(Year, Grade, Subject, Maxs) VALUES (?,1,'语文',150)"), {year});
    }
};

// Setting the index from code does not emit activated, so it is emitted by hand. A missing text
// fails the test but returns from this helper only; the caller goes on.
void pickIn(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    ASSERT_GE(i, 0) << text.toStdString();
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

// dialog owns the window and the other pointers lead into it, so they are good only while it
// lives. classes stays null for a window without a class list.
struct Window {
    std::unique_ptr<QDialog> dialog;
    BoundGrid *grid = nullptr;
    QLabel *caption = nullptr;
    QListWidget *classes = nullptr;
};

// Ownership passes to the result inside the braces, but the dialog itself stays where it is, so d
// can still be read for the remaining members.
Window rollList()
{
    auto *d = new frmsts;
    pickIn(d->CmbXL, currentSchoolYear());
    pickIn(d->cmbNj, QStringLiteral("初一年"));
    return {std::unique_ptr<QDialog>(d), d->grid, d->gridCaption, d->lstClss};
}

Window dictionary()
{
    auto *d = new frmGeneraldic;
    pickIn(d->CmbXL, currentSchoolYear());
    pickIn(d->cmbNj, QStringLiteral("初一年"));
    return {std::unique_ptr<QDialog>(d), d->grid, d->gridCaption, d->lstClss};
}

Window teachers()
{
    auto *d = new frmSubOrMasterTeacher;
    pickIn(d->cmbXL, currentSchoolYear());
    pickIn(d->cmbNJ, QStringLiteral("初一年"));
    return {std::unique_ptr<QDialog>(d), d->grid, d->gridCaption, nullptr};
}

Window subjectLimits()
{
    auto *d = new frmDimSubs;
    pickIn(d->cmbXL, currentSchoolYear());
    pickIn(d->cmbNJ, QStringLiteral("初一年"));
    return {std::unique_ptr<QDialog>(d), d->grid, d->gridCaption, nullptr};
}

// Dialog must be the type the window was opened as, since static_cast checks nothing at run time.
// The door table pairs each opener with its own type.
template <class Dialog>
void quit(Window &w)
{
    static_cast<Dialog *>(w.dialog.get())->cmdQuit->click();
}

// headerColumn stands for the heading the menu was opened on, so it is set before the handler
// runs. The cast limits this to windows from rollList.
void sort(Window &w, bool descending)
{
    auto *d = static_cast<frmsts *>(w.dialog.get());
    d->headerColumn = StsCol::StCode;
    descending ? d->mnu_Desc_Click() : d->mnu_sheng_Click();
}

struct Door {
    const char *name;
    std::function<Window()> open;
    // The row is found by its rowid, or by the year, grade and keyField of
    // the row shown (a row the grid shows from defaults gets its rowid when
    // it is stored).
    const char *table, *keyField, *field, *typed;
    // Called twice on the same window: first against the lock, then with the lock gone.
    std::function<void(Window &)> leave;
    bool closes; // the window goes once the row is stored
};

const std::vector<Door> &doors()
{
    // Just the subject limits name a keyField; the other doors follow their row by its rowid.
    static const std::vector<Door> all = {
        {"学生信息名单 升序", rollList, "tXNCN", nullptr, "StCode", "X77", [](Window &w) { sort(w, false); }, false},
        {"学生信息名单 降序", rollList, "tXNCN", nullptr, "StCode", "X77", [](Window &w) { sort(w, true); }, false},
        {"学生信息名单 班级", rollList, "tXNCN", nullptr, "StCode", "X77", [](Window &w) { w.classes->setCurrentRow(1); }, false},
        {"学生信息名单 关闭", rollList, "tXNCN", nullptr, "StCode", "X77", [](Window &w) { w.dialog->close(); }, true},
        {"学生信息名单 返回", rollList, "tXNCN", nullptr, "StCode", "X77", quit<frmsts>, true},
        {"科任教师 关闭", teachers, "tte", nullptr, "班主任", "新班主任", [](Window &w) { w.dialog->close(); }, true},
        {"科任教师 返回", teachers, "tte", nullptr, "班主任", "新班主任", quit<frmSubOrMasterTeacher>, true},
        {"科目定义 返回", subjectLimits, "tsubdim", "Subject", "Maxs", "123", quit<frmDimSubs>, true},
        {"分班字典 返回", dictionary, "tXNCN", nullptr, "StCode", "X77", quit<frmGeneraldic>, true},
        {"分班字典 班级", dictionary, "tXNCN", nullptr, "StCode", "X77", [](Window &w) { w.classes->setCurrentRow(1); }, false},
    };
    return all;
}

} // namespace

TEST_F(LeavingGrids, EachDoorStoresTheRowOrStaysWithItWhileTheFileIsHeld)
{
    for (const Door &door : doors()) {
        SCOPED_TRACE(door.name);
        // Declared before the window, so it is destroyed after it and is still there for anything
        // told while the window goes.
        UiRecorder ui;
        Window w = door.open();
        ASSERT_TRUE(w.grid);
        w.dialog->show();
        RecordsetModel &m = *w.grid->model();
        const int column = m.columnIndex(u(door.field));
        ASSERT_GE(column, 0);
        ASSERT_GT(m.storedRowCount(), 0);
        const qint64 rowid = m.rowidOf(0);
        const int keyColumn = door.keyField ? m.columnIndex(u(door.keyField)) : -1;
        const QString key = keyColumn >= 0 ? m.text(0, keyColumn) : QString();
        // Reads the table and not the grid, so a value that is merely typed does not count as
        // stored.
        const auto stored = [&] {
            if (door.keyField)
                return scalar(u("SELECT [%1] FROM [%2] WHERE Year=? AND Grade=1 AND [%3]=?")
                                  .arg(u(door.field), u(door.table), u(door.keyField)),
                              {year, key})
                    .toString();
            return scalar(u("SELECT [%1] FROM [%2] WHERE rowid=?").arg(u(door.field), u(door.table)), {rowid}).toString();
        };
        // Searches the rows the grid holds now. The text for a missing row equals no typed value,
        // so the comparison fails with a readable reason.
        const auto shown = [&] {
            for (int r = 0; r < m.storedRowCount(); ++r)
                if (door.keyField ? m.text(r, keyColumn) == key : m.rowidOf(r) == rowid)
                    return m.text(r, column);
            return u("<row not shown>");
        };
        // The stored value, the class row and the caption are taken before anything is typed,
        // because a refused leaving has to end with all three unchanged.
        const QString before = stored();
        const int classRow = w.classes ? w.classes->currentRow() : -1;
        const QString caption = w.caption->text();
        // The cell is made current first, so that the door is used from the typed row. Typing
        // alone must neither fail nor tell the user anything.
        w.grid->setCurrentCell(0, column);
        ASSERT_TRUE(m.setData(m.index(0, column), u(door.typed), Qt::EditRole));
        ASSERT_TRUE(ui.messages.empty()) << ui.texts().join(u("\n")).toStdString();

        auto other = std::make_unique<OtherCopy>(dbPath, FixtureKey::text());
        const QString cause = other->holdWriteLock(gDB);
        ASSERT_FALSE(cause.isEmpty());

        door.leave(w);
        // The whole list of messages is compared, so the same refusal told twice fails as well.
        EXPECT_EQ(ui.texts(), QStringList{u("这一行没有保存：") + cause});
        EXPECT_TRUE(w.dialog->isVisible());
        EXPECT_EQ(shown(), u(door.typed));
        EXPECT_EQ(stored(), before);
        // The class doors move the list to row 1 themselves, so this holds for them only once the
        // refusal has moved it back.
        if (w.classes) {
            EXPECT_EQ(w.classes->currentRow(), classRow);
        }
        EXPECT_EQ(w.caption->text(), caption);

        // Everything is reset for the second try: the lock ends with the COMMIT, the second
        // connection goes, gDB waits its default time again and the old refusal is forgotten.
        other->run(u("COMMIT"));
        other.reset();
        gDB.setBusyTimeout(Database::kDefaultBusyTimeoutMs);
        ui.messages.clear();
        // The class doors depend on the list having gone back: setCurrentRow(1) on a list already
        // at row 1 signals no change, and nothing would be left.
        door.leave(w);
        EXPECT_EQ(stored(), u(door.typed));
        // w still owns the dialog after it is closed, so its visibility can be asked in either
        // case.
        EXPECT_EQ(w.dialog->isVisible(), !door.closes);
        // The sort doors have a class list too but leave its row alone, so the class doors are
        // told apart by 班级 in their name. A renamed door would silently lose this check.
        if (w.classes && !door.closes && std::string(door.name).find("班级") != std::string::npos) {
            EXPECT_EQ(w.classes->currentRow(), 1);
        }
    }
}
