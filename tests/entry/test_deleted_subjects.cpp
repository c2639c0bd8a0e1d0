// A subject marked deleted loses its columns when the main window closes:
// no entry window may offer it, or what is typed or converted into it is lost.
#include "EntryFixture.h"

#include "core/Subjects.h"
#include "entry/FrmZHScoreCal.h"
#include "entry/frmABScoreInput.h"
#include "entry/frmScoreCal.h"
#include "entry/frmScoreInputByKS.h"

#include <QListWidget>
#include <functional>

namespace {

QStringList itemsOf(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

using DeletedSubject = EntryFixture;

} // namespace

TEST_F(DeletedSubject, NoEntryWindowOffersIt)
{
    // Marked before the windows are built, since the lists are read just as construction leaves
    // them.
    setSubIsNew(u("英语"));
    const QStringList kept = subjectsInUse();
    // Checks the setup itself: one subject is out of use and the other still in use, so the loop
    // below tests a real difference.
    ASSERT_FALSE(kept.contains(u("英语")));
    ASSERT_TRUE(kept.contains(u("数学")));

    frmScoreCal conversion;
    FrmZHScoreCal composite;
    frmABScoreInput twoPapers;
    frmScoreInputByKS byRoom;
    // Each lambda refers to the windows above and reads its list only when the loop calls it.
    const struct {
        const char *what;
        std::function<QStringList()> offered;
    } lists[] = {
        {"conversion", [&] { return itemsOf(conversion.cmbSub); }},
        {"composite", [&] { return itemsOf(composite.cmbSub); }},
        {"composite operand 1", [&] { return itemsOf(composite.cmbSubEx[0]); }},
        {"composite operand 3", [&] { return itemsOf(composite.cmbSubEx[2]); }},
        {"two papers", [&] { return itemsOf(twoPapers.cmbSub); }},
        {"by room, list",
         [&] {
             QStringList out;
             for (int i = 0; i < byRoom.lstSubs->count(); ++i)
                 out << byRoom.lstSubs->item(i)->text();
             return out;
         }},
        {"by room, grid columns",
         [&] {
             // Takes every caption, including columns that are not subjects, so the checks look
             // for single names and not for an equal list.
             QStringList out;
             for (int c = 0; c < byRoom.grid->columnCount(); ++c)
                 out << byRoom.grid->column(c).caption;
             return out;
         }},
    };
    for (const auto &l : lists) {
        const QStringList offered = l.offered();
        EXPECT_FALSE(offered.contains(u("英语"))) << l.what;
        // Without this check a list that was never filled would pass, as an empty one does not
        // offer 英语 either.
        EXPECT_TRUE(offered.contains(u("数学"))) << l.what;
    }
}
