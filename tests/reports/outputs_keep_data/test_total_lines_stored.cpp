// The dialogs that store the total's lines with a report (the quality
// overview in both forms, both tracking dialogs, the head-teacher and
// subject-teacher evaluation): every output button, for the administrator
// and for a teacher with part of the school, on a page that is refused and
// on one that prints. A refused report leaves the database as it was; a
// report stores the lines only when they changed; every button of a
// dialog answers alike.
#include "DatabaseChanges.h"
#include "WriteRightsSupport.h"
#include "shell/Users.h"
#include "reports/framework/FrameFixture.h"

#include "reports/framework/QualityLevelsTab.h"
#include "reports/headteacher_eval/frmTeAndBanZhurenPingGuRpt.h"
#include "reports/quality/frmJiaoxueZhiliangRptEX.h"
#include "reports/quality_docs/OverviewDocument.h"
#include "reports/qualitytracking/frmJiaoxueZhiliangGenZongRptEX.h"

#include <QDir>
#include <QPushButton>
#include <functional>

namespace {

const char *const kButtons[] = {"预览", "Excel", "web", "另存", "Word报表"};
const QString kTeacher = QStringLiteral("张老师");
const QString kTotalTold = QStringLiteral("总分定义没有保存：");

struct Opened {
    std::unique_ptr<ReportDialogFrame> dialog;
    QualityLevelsTab *tab = nullptr;
};

template <class Dialog>
Opened openOn(const Exam &exam)
{
    auto d = std::make_unique<Dialog>(exam);
    d->Form_Load();
    QualityLevelsTab *tab = d->levelsTab;
    return {std::move(d), tab};
}

struct DialogCase {
    const char *name;
    std::function<Opened(const Exam &)> open;
};

const DialogCase kDialogs[] = {
    {"一览表(交叉统计)", openOn<frmJiaoxueZhiliangRpt>},
    {"一览表(分段统计)", openOn<frmJiaoxueZhiliangRptEX>},
    {"跟踪表", openOn<frmJiaoxueZhiliangGenZongRpt>},
    {"跟踪表(分段)", openOn<frmJiaoxueZhiliangGenZongRptEX>},
    {"评估表", openOn<frmTeAndBanZhurenPingGuRpt>},
};

struct TotalLinesStored : FrameFixture {
    QString out;
    int pressed = 0;

    void SetUp() override
    {
        FrameFixture::SetUp();
        installOverviewDocumentWriters();
        recordPreviews();
        out = folder.file(u("输出"));
        QDir().mkpath(out);
        // The exam the tracking dialogs compare with: a copy of this one.
        gDB.exec(u("UPDATE tHSR SET blnTongji=1"));
        // No grade holds the total's row yet.
        gDB.exec(u("DELETE FROM tsubdim WHERE Subject='总分'"));
    }
    void TearDown() override
    {
        ReportDialogFrame::setPreviewer({});
        FrameFixture::TearDown();
    }

    Opened open(const DialogCase &c, bool refusedPage)
    {
        Opened o = c.open(mainExam());
        ReportDialogFrame &d = *o.dialog;
        tick(d.lstSubs, list({"语文", "数学"}));
        d.lstSubs_Click();
        if (refusedPage) {
            // 12.5 cm above and below on A4 with a 1 cm footer: no room
            // for the table's headings and a row.
            d.txtTop->setText(u("12.5"));
            d.txtBottom->setText(u("12.5"));
            d.txtYejiaoheight->setText(u("1"));
        }
        return o;
    }

    // Presses one output button as the user does; the files asked for are
    // new ones.
    void press(ReportDialogFrame &d, int button)
    {
        const QString file = QDir(out).filePath(QStringLiteral("报表%1").arg(++pressed));
        ui->files = {file};
        ui->filters = {3};
        ui->answers = {MsgResult::No};
        switch (button) {
        case 0: d.CmdPreview_Click(); break;
        case 1: d.cmdExcel_Click(); break;
        case 2: d.Cmdhtml_Click(); break;
        case 3: d.CmdSaveAS_Click(); break;
        default: d.cmdWord_Click(); break;
        }
    }
};

// Every case: the user, the page, whether the grade's row already holds the
// lines the dialog shows, whether the user typed another line; what each
// button must leave in tsubdim and say of the total.
struct Case {
    const char *what;
    bool teacher, refusedPage, stored, typed;
    int rowsAdded; // of tsubdim, each button alike
    bool totalTold;
};

const Case kCases[] = {
    // The lines were stored ahead of the layout and stayed when the page
    // was refused.
    {"管理员, 纸张不够", false, true, false, false, 0, false},
    {"管理员, 生成", false, false, false, false, 1, false},
    {"管理员, 已保存, 生成", false, false, true, false, 0, false},
    {"老师, 纸张不够", true, true, true, false, 0, false},
    // Nothing changed: nothing to write, so no right is asked for.
    {"老师, 未改动, 生成", true, false, true, false, 0, false},
    // A change the teacher may not store is told on every button alike.
    {"老师, 改动, 生成", true, false, true, true, 0, true},
    {"老师, 改动, 纸张不够", true, true, true, true, 0, true},
};

TEST_F(TotalLinesStored, EveryButtonAlikeAndNothingWrittenWhenRefused)
{
    for (const DialogCase &dc : kDialogs) {
        for (const Case &c : kCases) {
            const std::string where = std::string(dc.name) + ", " + c.what;
            QStringList toldOfTotal;
            for (int button = 0; button < 5; ++button) {
                const std::string at = where + ", " + kButtons[button];
                // Each button on the same database: the row as the case has it.
                gstrUser = builtinUserName();
                gstrAuthority.clear();
                gDB.exec(u("DELETE FROM tsubdim WHERE Subject='总分'"));
                if (c.stored) {
                    Opened o = open(dc, false);
                    ASSERT_TRUE(o.tab->saveZFDim()) << at;
                }
                if (c.teacher)
                    loginWithRights(kTeacher, u("+初一年+班1班+语文"));
                Opened o = open(dc, c.refusedPage);
                ASSERT_TRUE(button < 4 || o.dialog->cmdWord->isEnabled()) << at;
                if (c.typed)
                    o.tab->txtZFDim[0]->setText(QString::number(o.tab->txtZFDim[0]->text().toDouble() - 1));
                const QStringList before = databaseRows();
                ui->messages.clear();
                const int previewsBefore = previews;
                press(*o.dialog, button);
                const QStringList changes = databaseChanges(before, databaseRows());
                const QStringList said = ui->texts();

                QStringList expected;
                if (c.rowsAdded) {
                    EXPECT_EQ(changes.size(), 1) << at << ": " << changes.join(u("\n"));
                } else {
                    EXPECT_EQ(changes, expected) << at;
                }
                for (const QString &change : changes)
                    EXPECT_TRUE(change.startsWith(u("+ tsubdim ")) && change.contains(u("|总分|")))
                        << at << ": " << change;

                QStringList total;
                for (const QString &m : said)
                    if (m.contains(u("总分")))
                        total << m;
                if (c.totalTold) {
                    EXPECT_EQ(total, QStringList{kTotalTold + u("用户--张老师的权限不够，请与系统管理员联系!（总分不在其权限之内）")})
                        << at;
                } else {
                    EXPECT_EQ(total, expected) << at;
                }
                if (button == 0)
                    toldOfTotal = total;
                EXPECT_EQ(total, toldOfTotal) << at;

                // Refused, or made and shown or written: never both.
                const bool refused = !said.isEmpty() && said.last().startsWith(u("报表没有生成：纸张的可打印"));
                EXPECT_EQ(refused, c.refusedPage) << at << ": " << said.join(u(" / "));
                if (button == 0) {
                    EXPECT_EQ(previews - previewsBefore, c.refusedPage ? 0 : 1) << at;
                }
            }
        }
    }
}

} // namespace
