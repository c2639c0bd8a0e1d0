// Admission and student numbers of up to 19 characters (a letter and 18
// digits, as a national student number is written) on every exam-room list
// and printout: whole at each dialog's defaults, and where a page is too
// small for them, every change the refusal names prints them.
#include "FollowMends.h"
#include "RoomListFixture.h"

#include "examrooms/frmKaoShiByClsRpt.h"
#include "examrooms/frmKaoShiByKSRpt.h"
#include "examrooms/frmKaoShiByKSRptEX.h"
#include "examrooms/frmKaoShiPaiLieRpt.h"
#include "examrooms/frmKaoShiZhengRpt.h"
#include "examrooms/frmKaoShiZhuoMianTieTiao.h"
#include "examrooms/frmKaoShiZhuoMianTieTiaoEX.h"
#include "examrooms/frmTestScoreBlank.h"
#include "platform/canvas/PageCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A number of n characters: at 19 a letter and 18 digits, else digits.
QString longNumber(int n, int seed)
{
    const QString digits = QStringLiteral("%1").arg(440106200801010000LL + seed, 18, 10, QLatin1Char('0'));
    return n == 19 ? QStringLiteral("G") + digits : digits.right(n);
}

struct LongRoomNumbers : RoomListFixture {
    std::optional<CanvasPages> previewed;
    void SetUp() override
    {
        RoomListFixture::SetUp();
        ReportDialogFrame::setPreviewer([this](ReportCanvas &r, QWidget *) { previewed = r.run(); });
        addClass(1, 2);
        addClass(2, 2);
        // A room of 30 at the arrangement's default desks: names of 1 to 10
        // characters, every admission and student number 19 characters but
        // a few of 13.
        addRoom(3);
        const QStringList names = {u("谢天琪"), u("欧阳诸葛长长长长名字"), u("WMWMWMWMWM"), u("阿卜杜热西提·买买提"),
                                   u("王")};
        for (int k = 1; k <= 30; ++k)
            addRow(k, 3, k, 1 + k % 2, k, 1, 1, longNumber(k % 7 == 0 ? 13 : 19, k), names[k % names.size()]);
        gDB.exec(u("UPDATE tKaoShiBianPai SET stcode = 'G' || substr(zkh, -18) WHERE length(zkh) = 19"));
    }
    template <typename Dialog>
    std::unique_ptr<Dialog> open()
    {
        auto d = std::make_unique<Dialog>(Exam{year, xueqi, testt, grade});
        d->Form_Load();
        return d;
    }
    // The texts of the pages previewed, one a line.
    QString pageText() const
    {
        QString all;
        for (const CanvasPage &page : previewed->pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItemKind::Text)
                    all += item.text + u("\n");
        return all;
    }
    std::string pageFaults() const
    {
        std::vector<std::string> all = pagecheck::faults(*previewed);
        for (auto more : {pagecheck::rulesThroughTexts(*previewed), pagecheck::brokenNumbers(*previewed),
                          pagecheck::pastMargins(*previewed)})
            all.insert(all.end(), more.begin(), more.end());
        return pagecheck::faultText(all);
    }
    // Previews as the dialog stands: the refusal, empty when it printed.
    QString preview(ReportDialogFrame &d)
    {
        ui.messages.clear();
        previewed.reset();
        d.CmdPreview_Click();
        return previewed ? QString() : ui.texts().join(u("|"));
    }
};

struct Dialog {
    const char *name;
    std::function<std::unique_ptr<KaoShiRptDialog>(LongRoomNumbers &)> open;
    const char *item;     // the room or class chosen
    bool listsNumbers;    // a list whose columns print both numbers
};

template <typename D>
std::function<std::unique_ptr<KaoShiRptDialog>(LongRoomNumbers &)> opener()
{
    return [](LongRoomNumbers &f) -> std::unique_ptr<KaoShiRptDialog> { return f.open<D>(); };
}

const Dialog kDialogs[] = {
    {"list by class", opener<frmKaoShiByClsRpt>(), "所有班级", true},
    {"list by room, style 1", opener<frmKaoShiByKSRpt>(), "3", true},
    {"list by room with its plan", opener<frmKaoShiByKSRptEX>(), "3", true},
    {"blank score sheet", opener<frmTestScoreBlank>(), "3", false},
    {"seating chart", opener<frmKaoShiPaiLieRpt>(), "3", false},
    {"desk labels 1", opener<frmKaoShiZhuoMianTieTiao>(), "3", false},
    {"desk labels 2", opener<frmKaoShiZhuoMianTieTiaoEX>(), "3", false},
    {"admission cards", opener<frmKaoShiZhengRpt>(), "所有班级", false},
};

QListWidget *choiceOf(KaoShiRptDialog &d)
{
    return d.lstKaoShi ? d.lstKaoShi : d.lstClsSingle;
}

} // namespace

// At each dialog's defaults (its paper, margins and lists a page), with
// admission numbers printed or not: the pages come, each number they print
// stands whole on one line, and nothing is cut, overprinted or ruled through.
TEST_F(LongRoomNumbers, PrintWholeAtEveryDialogsDefaults)
{
    const QRegularExpression number(u("G\\d{18}|\\d{13,}"));
    for (const Dialog &dialog : kDialogs) {
        auto d = dialog.open(*this);
        choose(choiceOf(*d), u(dialog.item));
        for (const bool zkh : {false, true}) {
            SCOPED_TRACE(std::string(dialog.name) + (zkh ? " with admission numbers" : ""));
            if (d->CheckZKH)
                d->CheckZKH->setChecked(zkh);
            else if (zkh)
                continue;
            const QString refused = preview(*d);
            ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
            EXPECT_EQ(pageFaults(), "");
            const QString text = pageText();
            QStringList whole;
            for (auto it = number.globalMatch(text); it.hasNext();)
                whole << it.next().captured(0);
            // A number broken over lines or cut would leave a piece.
            for (auto it = QRegularExpression(u("[G\\d]\\d{4,}")).globalMatch(text); it.hasNext();) {
                const QString piece = it.next().captured(0);
                EXPECT_TRUE(whole.contains(piece)) << piece.toStdString();
            }
            if (dialog.listsNumbers || zkh) {
                EXPECT_TRUE(text.contains(longNumber(19, 1))) << text.left(400).toStdString();
            }
        }
    }
}

// The room's list above its plan with long numbers on every paper, both
// ways, at the dialog's margins and two lists a page: it prints, or its
// refusal names changes of the dialog and each of them, made from there,
// prints.
TEST_F(LongRoomNumbers, TheListWithItsPlanPrintsWhereverItsRefusalSays)
{
    auto d = open<frmKaoShiByKSRptEX>();
    choose(d->lstKaoShi, u("3"));
    const std::vector<QLineEdit *> boxes = {d->txtLeft,         d->txtRight,        d->txtTop, d->txtBottom,
                                            d->txtYemeiHeight, d->txtYejiaoheight, d->txtCols};
    QStringList defaults;
    for (QLineEdit *box : boxes)
        defaults << box->text();
    const auto onPaper = [&](int paper, int way) {
        d->cmbZhiZhangType->setCurrentIndex(paper);
        d->cmbZhiZhangType_Click();
        d->opt[way]->click();
        for (size_t b = 0; b < boxes.size(); ++b)
            boxes[b]->setText(defaults[qsizetype(b)]);
    };
    int printed = 0, mended = 0;
    for (int paper = 0; paper < d->cmbZhiZhangType->count(); ++paper)
        for (const int way : {0, 1}) {
            SCOPED_TRACE(d->cmbZhiZhangType->itemText(paper).toStdString() + (way ? " landscape" : " portrait"));
            onPaper(paper, way);
            const QString told = preview(*d);
            if (told.isEmpty()) {
                ++printed;
                EXPECT_EQ(pageFaults(), "");
                continue;
            }
            bool together = false;
            const QStringList mends = mendsOf(told, together);
            EXPECT_FALSE(mends.isEmpty()) << told.toStdString();
            for (qsizetype m = 0; m < (together ? 1 : mends.size()); ++m) {
                onPaper(paper, way);
                followMends(*d, together ? mends : mends.mid(m, 1));
                const QString after = preview(*d);
                EXPECT_TRUE(after.isEmpty()) << told.toStdString() << " / " << mends[m].toStdString() << ": "
                                             << after.toStdString();
                if (after.isEmpty()) {
                    ++mended;
                    EXPECT_EQ(pageFaults(), "");
                }
            }
        }
    // The dialog's own A4 portrait among those that print; some smaller
    // papers are refused and mended.
    EXPECT_GT(printed, 10);
    EXPECT_GT(mended, 0);
}
