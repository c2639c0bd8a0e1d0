// The styles the font dialog offers (粗体, 斜体) in the report dialogs whose
// captions sit in narrow cells: where the plain face prints, the styled one
// prints too, and a refusal names a mend that prints when it is followed.

#include "FollowMends.h"
#include "ReportDialogDriving.h"

#include "platform/ui/Messages.h"
#include "reports/framework/ReportPage.h"

namespace {

struct Style {
    const char *name;
    bool bold;
    bool italic;
};

// Sets the boxes as a user does: the font dialog opening on each box's
// font, the face and style chosen, the size kept. Only the subtitle's
// where onlySubtitle.
void chooseStyle(ReportDialogFrame &d, const QString &face, const Style &style, bool onlySubtitle = false)
{
    const UiHandlers before = uiHandlers();
    UiHandlers choosing = before;
    choosing.font = [&](const FontChoice &start) -> std::optional<FontChoice> {
        FontChoice chosen = start;
        chosen.name = face;
        chosen.bold = style.bold;
        chosen.italic = style.italic;
        return chosen;
    };
    installUiHandlers(choosing);
    for (const auto &[button, click] : fontButtons(d))
        if (button && (!onlySubtitle || button == d.cmdFuTitleFont))
            (d.*click)();
    installUiHandlers(before);
}

struct ReportStyles : PreviewedReports {
    // 预览 once: the faults of the pages shown, or the message of a refusal.
    std::string previewOnce(ReportDialogFrame &d)
    {
        ui->messages.clear();
        ui->answers = {MsgResult::No};
        const int before = shown;
        d.CmdPreview_Click();
        if (shown == before)
            return "refused: " + ui->texts().join(u("|")).toStdString();
        return pageFaults(previewed);
    }

    // 预览; a refusal must name mends, and following them must print.
    void printsOrMends(ReportDialogFrame &d, const std::string &at)
    {
        ui->messages.clear();
        const int before = shown;
        d.CmdPreview_Click();
        if (shown > before) {
            EXPECT_EQ(pageFaults(previewed), "") << at;
            return;
        }
        const QString told = ui->last();
        bool together = false;
        const QStringList mends = mendsOf(told, together);
        ASSERT_FALSE(mends.isEmpty()) << at << ": " << told.toStdString();
        followMends(d, together ? mends : mends.mid(0, 1));
        EXPECT_EQ(previewOnce(d), "") << at << " after " << told.toStdString();
    }
};

} // namespace

// The band tables set their captions ("项目", "科\n目") in cells sized to
// the plain face: a slanted or heavier face must not make the program's own
// caption the reason a page is refused.
TEST_F(ReportStyles, TheBandTablesPrintInEveryStyleAtTheirDefaults)
{
    const char *commands[] = {"mnu_SinSub", "mnu_ZongFenFenbu", "mnu_SubAndCls"};
    const char *faces[] = {"宋体", "黑体", "楷体", "Nimbus Sans", "DejaVu Serif", "Z003", "Nimbus Mono PS"};
    const Style styles[] = {{"粗体", true, false}, {"斜体", false, true}, {"粗斜体", true, true}};
    for (const char *command : commands) {
        const bool opened = withReportDialog(u(command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            if (u(command) == u("mnu_SubAndCls"))
                tick(d.lstSubs); // every subject: the most captions across
            for (const char *face : faces)
                for (const Style &style : styles) {
                    chooseStyle(d, u(face), style);
                    const std::string at = std::string(command) + " " + face + " " + style.name;
                    EXPECT_EQ(previewOnce(d), "") << at;
                }
        });
        EXPECT_TRUE(opened) << command;
    }
}

// Tables whose names and marks wrap in narrow columns, at each dialog's own
// page: a slanted or heavier face sets them as the upright face does, a
// little smaller where its lean or its width needs the room, never on more
// lines than the row holds, over a rule, nor with a mark broken over two
// lines.
TEST_F(ReportStyles, StyledTextsPrintWhereTheUprightFacePrints)
{
    const char *commands[] = {"mnu_LiangDuanFenBu", "mnu_TwoTestGenZong", "mnu_YanShiAndStandardScore", "mnu_SinSub"};
    const char *faces[] = {"宋体",
                           "黑体",
                           "Nimbus Sans",
                           "DejaVu Sans",
                           "DejaVu Serif",
                           "Noto Sans CJK SC",
                           "Noto Serif CJK SC",
                           "Monospace",
                           "AR PL KaitiM GB"};
    for (const char *command : commands)
        for (const bool everySubject : {false, true}) {
            const bool opened = withReportDialog(u(command), [&](ReportDialogFrame &d) {
                chooseAsUser(d);
                if (everySubject)
                    tick(d.lstSubs);
                for (const char *face : faces) {
                    const std::string at =
                        std::string(command) + " " + face + (everySubject ? " every subject" : " three subjects");
                    chooseStyle(d, u(face), {"常规", false, false});
                    ASSERT_EQ(previewOnce(d), "") << at << " upright";
                    for (const Style &style : {Style{"斜体", false, true}, Style{"粗体", true, false}}) {
                        chooseStyle(d, u(face), style);
                        EXPECT_EQ(previewOnce(d), "") << at << " " << style.name;
                    }
                }
            });
            EXPECT_TRUE(opened) << command;
        }
}

// 学生多次成绩报送单 with only its subtitle heavier or slanted, on every
// paper either way up, at the dialog's own margins and at small and large
// ones: it prints, or its refusal names mends that print once followed (a
// mend followed is never met by the opposite one).
TEST_F(ReportStyles, TheMultiExamCardPrintsWithAStyledSubtitleOrNamesAMendThatPrints)
{
    const Style styles[] = {{"粗体", true, false}, {"斜体", false, true}};
    struct Margins {
        const char *name;
        const char *left, *right, *top, *bottom; // null: the dialog's own
    };
    const Margins margins[] = {
        {"own margins", nullptr, nullptr, nullptr, nullptr},
        {"0.5 all round", "0.5", "0.5", "0.5", "0.5"},
        {"5 sides", "5", "5", nullptr, nullptr},
        {"12.5 top and bottom", nullptr, nullptr, "12.5", "12.5"},
    };
    const bool opened = withReportDialog(u("mnu_MoreScoreBaoSong"), [&](ReportDialogFrame &d) {
        chooseAsUser(d);
        tick(d.lstSubs); // every subject: the widest card
        const int paperAtStart = d.cmbZhiZhangType->currentIndex();
        const bool acrossAtStart = d.opt[1]->isChecked();
        QLineEdit *const boxes[] = {d.txtLeft, d.txtRight, d.txtTop, d.txtBottom};
        QStringList own;
        for (QLineEdit *box : boxes)
            own << box->text();
        chooseStyle(d, u("宋体"), {"常规", false, false}, true);
        const bool plainPrints = previewOnce(d).empty();
        for (const Style &style : styles) {
            d.cmbZhiZhangType->setCurrentIndex(paperAtStart);
            d.cmbZhiZhangType_Click();
            d.opt[acrossAtStart ? 1 : 0]->click();
            chooseStyle(d, u("宋体"), style, true);
            // At the dialog's own page it prints where the plain face does.
            if (plainPrints) {
                EXPECT_EQ(previewOnce(d), "") << style.name;
            }
            for (int paper = 0; paper < d.cmbZhiZhangType->count(); ++paper) {
                if (d.cmbZhiZhangType->itemText(paper) == u("用户自定义版面"))
                    continue;
                for (const int way : {0, 1})
                    for (const Margins &m : margins) {
                        // A mend followed may have turned the page or the
                        // box's style: each case starts afresh.
                        chooseStyle(d, u("宋体"), style, true);
                        d.cmbZhiZhangType->setCurrentIndex(paper);
                        d.cmbZhiZhangType_Click();
                        d.opt[way]->click();
                        const char *typed[] = {m.left, m.right, m.top, m.bottom};
                        for (int i = 0; i < 4; ++i)
                            boxes[i]->setText(typed[i] ? u(typed[i]) : own[i]);
                        printsOrMends(d, std::string(style.name) + " "
                                             + d.cmbZhiZhangType->itemText(paper).toStdString() + " way "
                                             + std::to_string(way) + " " + m.name);
                    }
            }
        }
    });
    EXPECT_TRUE(opened);
}



// The score lists and tracking tables print one list a page upright and as
// many as the paper holds across. On the papers that hold two, upright and
// across, at wide margins, every mend a refusal names prints when it is
// followed alone: a turn is tried with the lists the turn sets.
TEST_F(ReportStyles, EachMendOfTheListsPrintsWithTheListsItsChoiceSets)
{
    const char *commands[] = {"mnu_ScoresRpt", "mnu_TwoTestGenZong", "mnu_MoreTestgenZong"};
    const char *sides[] = {"1.5", "4", "7"};
    for (const char *command : commands) {
        const bool opened = withReportDialog(u(command), [&](ReportDialogFrame &d) {
            chooseAsUser(d);
            tick(d.lstSubs); // every subject: the widest lists
            for (int paper = 0; paper < d.cmbZhiZhangType->count(); ++paper) {
                const QString name = d.cmbZhiZhangType->itemText(paper);
                if (name == u("用户自定义版面") || paperColumns(name) < 2)
                    continue;
                for (const int way : {0, 1})
                    for (const char *side : sides) {
                        const auto setPage = [&] {
                            d.cmbZhiZhangType->setCurrentIndex(paper);
                            d.cmbZhiZhangType_Click();
                            d.opt[way]->click();
                            d.txtLeft->setText(u(side));
                            d.txtRight->setText(u(side));
                        };
                        setPage();
                        const std::string at = std::string(command) + " " + name.toStdString() + " way "
                                               + std::to_string(way) + " sides " + side;
                        const std::string first = previewOnce(d);
                        if (first.empty())
                            continue;
                        bool together = false;
                        const QStringList mends = mendsOf(QString::fromStdString(first).mid(9), together);
                        ASSERT_FALSE(mends.isEmpty()) << at << ": " << first;
                        for (const QString &mend : together ? QStringList{mends.join(u("并"))} : mends) {
                            setPage();
                            followMends(d, together ? mends : QStringList{mend});
                            EXPECT_EQ(previewOnce(d), "") << at << " after " << mend.toStdString() << " of "
                                                          << first;
                        }
                    }
            }
        });
        EXPECT_TRUE(opened) << command;
    }
}
