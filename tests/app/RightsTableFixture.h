#pragma once

// The school, the three teachers and the fixture of the rights tests that
// run the program's commands as users with part of the rights.

#include "Commands.h"
#include "FixtureKey.h"
#include "sheet/SheetFixture.h"

#include "shell/RestartWait.h"
#include "shell/RightsModel.h"

#include <QApplication>
#include <QTimer>

#include <functional>
#include <memory>

// 高一年 and 高二年, three classes of three students each, scores of 上学期
// 期末考, a room of each grade and teachers of every class.
inline void makeTwoGradeSchool(const QString &path)
{
    SchoolPlan plan;
    plan.grades = {u("高一年"), u("高二年")};
    plan.classesPerGrade = 3;
    plan.minClassSize = plan.maxClassSize = 3;
    plan.exams = {{u("上学期"), u("期末考")}};
    plan.computeTotalsAndRanks = false;
    generateSchool(path, plan);
    gDB.close();
}

struct Teacher {
    const char *name;
    const char *rights;
};

// The three teachers: one grade and two classes of it; every class of the
// grade; two grades, one class and two subjects.
inline const Teacher kTeachers[] = {
    {"李老师", "+高一年+班1班+班2班+语文"},
    {"王老师", "+高一年+班1班+班2班+班3班+语文"},
    {"赵老师", "+高一年+高二年+班1班+语文+数学"},
};

// The lines of one list missing from the other, a few of each.
inline QString changed(const QStringList &before, const QStringList &after)
{
    QStringList out;
    for (const QString &l : before)
        if (!after.contains(l) && out.size() < 4)
            out << u("- ") + l;
    for (const QString &l : after)
        if (!before.contains(l) && out.size() < 8)
            out << u("+ ") + l;
    return out.join(u("\n"));
}

// Answers every question Yes and runs act on the first modal dialog shown.
template <class D> void whileShown(const std::function<void(D &)> &act)
{
    QTimer::singleShot(0, [act] {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            act(*d);
            d->close();
        }
    });
}

struct RightsTable : SheetFixture {
    std::unique_ptr<UiRecorder> ui;

    void SetUp() override
    {
        SheetFixture::SetUp();
        registerAllCommands();
        // An added subject asks for a restart: here the test goes on.
        installRestartRunner([] {});
        freshSchool();
        ui = std::make_unique<UiRecorder>();
    }
    // The school as made, for each writer: what one wrote does not hide
    // what the next writes.
    void freshSchool()
    {
        // Made by the administrator, whoever was logged in before.
        gstrUser = u("管理员");
        gstrAuthority.clear();
        gDB.close();
        copyTemplate(templateFile(u("two-grade-school.mdb"), makeTwoGradeSchool), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        Transaction t(gDB);
        // Class 1's students hold only 语文 and 数学: a teacher of both and
        // of class 1 may delete them.
        for (const QVariantList &r : gDB.rows(u("SELECT Subject FROM tsubs")))
            if (r[0].toString() != u("语文") && r[0].toString() != u("数学")
                && gDB.hasColumn(u("tHSR"), r[0].toString()))
                gDB.exec(u("UPDATE tHSR SET %1=NULL WHERE cls=1").arg(quoteName(r[0].toString())));
        for (const char *g : {"高一年", "高二年"}) {
            const int gcode = getGcode(u(g));
            gDB.exec(u("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,Year,XueQi,TestT,Grade) "
                       "VALUES (1,'第1考场','7,7,8,8',?,'上学期','期末考',?)"),
                     {year, gcode});
            for (int cls = 1; cls <= 3; ++cls)
                gDB.exec(u("INSERT INTO tte(Year,Grade,cls,班主任,语文,数学) VALUES (?,?,?,?,?,?)"),
                         {year, gcode, cls, u("班主任%1").arg(cls), u("语文%1").arg(cls), u("数学%1").arg(cls)});
        }
        // The first student of each class has no score row yet: showing
        // the class makes it.
        gDB.exec(u("DELETE FROM tHSR WHERE rowid IN (SELECT min(rowid) FROM tHSR GROUP BY Grade, cls)"));
        t.commit();
    }
    // A main window on the grade's exam, as the menus are used.
    std::unique_ptr<frmmain> mainWindow(const QString &grade)
    {
        auto w = std::make_unique<frmmain>();
        w->show();
        EXPECT_TRUE(w->choose(w->CmbXueqi, u("上学期")));
        EXPECT_TRUE(w->choose(w->cmbTesttype, u("期末考")));
        EXPECT_TRUE(w->choose(w->cmbgrade, grade));
        return w;
    }
    void TearDown() override
    {
        ui.reset();
        SheetFixture::TearDown();
    }
};


