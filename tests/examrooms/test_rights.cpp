// The arrangement as a teacher of 高一年 1班 and 2班 would run it.

#include "QtApp.h"
#include "RoomsFixture.h"
#include "WriteRightsSupport.h"

#include "core/ExamKey.h"
#include "examrooms/frmKaoShiBianPai.h"
#include "platform/ui/DialogKit.h"

#include <QCheckBox>
#include <QPushButton>

#include <functional>

namespace {

struct ArrangementRights : RoomsFixture {
    const QString mine = QStringLiteral("高一年");

    void SetUp() override
    {
        RoomsFixture::SetUp();
        qtApp();
        // 高一年 has classes 1 to 3, two students each, and a room of its own;
        // the fixture's 初一年 has class 1 and its room.
        Transaction t(gDB);
        for (int cls = 1; cls <= 3; ++cls)
            for (int n = 1; n <= 2; ++n)
                addStudent(5000 + cls * 10 + n, cls, n, {{QStringLiteral("Grade"), int(getGcode(mine))}});
        addRoom(1, QStringLiteral("7,7,8,8"), {}, getGcode(mine));
        addClass(1, 2);
        addRoom(2);
        t.commit();
        loginWithRights(QStringLiteral("李老师"), QStringLiteral("*42**43**44**46*+高一年+班1班+班2班+语文"));
    }
    void arrange(const QString &g)
    {
        frmKaoShiBianPai d;
        pick(d.CmbYear, year);
        pick(d.CmbXueqi, xueqi);
        pick(d.cmbTesttype, testt);
        pick(d.cmbNj, g);
        d.CheckWriteZKH->setChecked(true);
        d.CmdBianPai->click();
    }
    QString roll(int cls)
    {
        QString out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT ID, zkh FROM tXNCN WHERE Grade=? AND cls=? ORDER BY ID"),
                                              {int(getGcode(mine)), cls}))
            out += r[0].toString() + QLatin1Char(':') + (r[1].isNull() ? QStringLiteral("<null>") : r[1].toString()) + QLatin1Char(' ');
        return out;
    }
};

TEST_F(ArrangementRights, AnotherGradeIsRefusedAndNothingIsWritten)
{
    const QByteArray before = databaseHash();
    arrange(grade);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("用户--李老师的权限不够，请与系统管理员联系!（初一年不在其权限之内）")});
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
}

// An arrangement seats every class of the grade's roll and writes their
// admission numbers back: one class outside the rights refuses it whole,
// naming the class, and nothing is written.
TEST_F(ArrangementRights, AClassOutsideTheRightsRefusesTheWholeArrangement)
{
    const QByteArray before = databaseHash();
    arrange(mine);
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）")});
    EXPECT_EQ(ui.messages.back().icon, MsgIcon::Error);
    EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));

    // The same when only the rows it would replace hold class 3.
    {
        const AsAdministrator admin;
        ASSERT_TRUE(bianPaiByNum(Exam::of(year, xueqi, testt, mine), false, true, {}));
        gDB.exec(QStringLiteral("DELETE FROM tXNCN WHERE Grade=? AND cls=3"), {int(getGcode(mine))});
    }
    const QByteArray arranged = databaseHash();
    ui.messages.clear();
    arrange(mine);
    EXPECT_EQ(ui.texts(),
              QStringList{QStringLiteral("用户--李老师的权限不够，请与系统管理员联系!（3班不在其权限之内）")});
    EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(arranged));
}

TEST_F(ArrangementRights, AllowedClassesOnlyWriteBackWithoutAWord)
{
    {
        const AsAdministrator admin;
        gDB.exec(QStringLiteral("DELETE FROM tXNCN WHERE Grade=? AND cls=3"), {int(getGcode(mine))});
    }
    arrange(mine);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("考室编排成功!")});
    EXPECT_FALSE(roll(1).contains(QStringLiteral("<null>"))) << qPrintable(roll(1));
}

} // namespace

namespace {

// Clearing takes every grade's arrangement, every class of it: one grade or
// class outside the rights refuses it, naming them.
TEST_F(ArrangementRights, ClearingAsksAboutEveryGradeAndClassItRemoves)
{
    const auto clear = [&] {
        frmKaoShiBianPai d;
        d.CmdClear->click();
    };
    const QString refused = QStringLiteral("用户--李老师的权限不够，请与系统管理员联系!（%1不在其权限之内）");
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString told;
    } const cases[] = {
        {"another grade", [&] { ASSERT_TRUE(bianPaiByNum(exam(), false, true, {})); },
         refused.arg(QStringLiteral("初一年"))},
        {"the teacher's grade with class 3",
         [&] { ASSERT_TRUE(bianPaiByNum(Exam::of(year, xueqi, testt, mine), false, true, {})); },
         refused.arg(QStringLiteral("3班"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            const AsAdministrator admin;
            gDB.exec(QStringLiteral("DELETE FROM tKaoShiBianPai"));
            c.arrange();
        }
        const QByteArray before = databaseHash();
        ui.messages.clear();
        clear();
        EXPECT_EQ(ui.texts(), QStringList{c.told});
        EXPECT_EQ(QString::fromLatin1(databaseHash()), QString::fromLatin1(before));
    }

    // Only the teacher's own classes arranged: asked, and cleared.
    {
        const AsAdministrator admin;
        gDB.exec(QStringLiteral("DELETE FROM tKaoShiBianPai"));
        gDB.exec(QStringLiteral("DELETE FROM tXNCN WHERE Grade=? AND cls=3"), {int(getGcode(mine))});
        ASSERT_TRUE(bianPaiByNum(Exam::of(year, xueqi, testt, mine), false, true, {}));
    }
    ui.messages.clear();
    ui.answers = {MsgResult::Yes};
    clear();
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("您确定要清空考室编排表的所有信息吗?"), QStringLiteral("成功清空整理考室编排表!")}));
    EXPECT_EQ(gDB.scalar(QStringLiteral("SELECT COUNT(*) FROM tKaoShiBianPai")).toInt(), 0);
}

} // namespace
