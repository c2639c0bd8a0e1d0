#pragma once

#include "TemplateDatabase.h"
#include "FixtureKey.h"
#include "TestSupport.h"
#include "db/Globals.h"
#include "db/ScoreSchema.h"
#include "examrooms/KaoShiBianPai.h"
#include "platform/db/Database.h"
#include "platform/ui/Messages.h"
#include "platform/workbook/WorkbookWriter.h"

#include <QComboBox>
#include <QVariantMap>

// Picks an item as the user does (the item is added when the list lacks it).
inline void pick(QComboBox *box, const QString &text)
{
    int i = box->findText(text);
    if (i < 0) {
        box->addItem(text);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
    Q_EMIT box->activated(i);
}

// A fresh score database opened as gDB, the exam 2024~2025学年 上学期 期中考
// of 初一年 (grade code 1), with helpers for rolls, rooms and the rows an
// arrangement leaves.
struct RoomsFixture : ::testing::Test {
    TempFolder folder;
    UiRecorder ui;
    const QString year = QStringLiteral("2024~2025学年");
    const QString xueqi = QStringLiteral("上学期");
    const QString testt = QStringLiteral("期中考");
    const QString grade = QStringLiteral("初一年");

    Exam exam() const { return Exam::of(year, xueqi, testt, grade); }

    void SetUp() override
    {
        const QString path = folder.file(QStringLiteral("test.mdb"));
        copyTemplateDatabase(path);
        gDB.open(path, FixtureKey::key());
        // Logged in as the built-in administrator, as the program starts.
        gstrUser = QStringLiteral("管理员");
        gstrAuthority.clear();
    }
    void TearDown() override
    {
        gbytStsfanWei = 0;
        gDB.close();
        gstrUser.clear();
        gstrAuthority.clear();
    }

    // The rows as the sheet 考室 of a room workbook in the folder; its path.
    QString roomBook(const std::vector<QVariantList> &rows)
    {
        WorkbookWriter w(folder.file(QStringLiteral("考室.xlsx")), WorkbookTarget::Replace);
        w.addSheet(QStringLiteral("考室"));
        for (size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                w.setCell(int(r) + 1, c + 1, rows[r][c]);
        return w.save();
    }

    // A student of the roll; fields holds other tXNCN fields.
    void addStudent(int id, QVariant cls, QVariant num, const QVariantMap &fields = {})
    {
        QStringList cols = {QStringLiteral("[ID]"), QStringLiteral("[Year]"), QStringLiteral("[Grade]"),
                            QStringLiteral("[Cls]"), QStringLiteral("[Num]"), QStringLiteral("[StName]")};
        QVariantList values = {id, year, 1, cls, num, QStringLiteral("学生%1").arg(id, 4, 10, QLatin1Char('0'))};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            const int at = cols.indexOf(QLatin1Char('[') + it.key() + QLatin1Char(']'));
            if (at >= 0) {
                values[at] = it.value();
            } else {
                cols << QLatin1Char('[') + it.key() + QLatin1Char(']');
                values << it.value();
            }
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        gDB.exec(QStringLiteral("INSERT INTO tXNCN(%1) VALUES (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    }
    // Students numbered 1 to count in a class, IDs cls*1000 + number.
    void addClass(int cls, int count)
    {
        Transaction t(gDB);
        for (int n = 1; n <= count; ++n)
            addStudent(cls * 1000 + n, cls, n);
        t.commit();
    }
    void addRoom(const QVariant &index, const QString &layout = QStringLiteral("7,7,8,8"), const QVariant &diDian = {},
                 int gradeCode = 1)
    {
        gDB.exec(QStringLiteral("INSERT INTO tKaoShiCanShu([index],KaoShiName,KaoShiPaiLie,KaoShiDiDian,Year,XueQi,TestT,Grade) "
                                "VALUES (?,?,?,?,?,?,?,?)"),
                 {index, QStringLiteral("第%1考场").arg(index.toString()), layout, diDian, year, xueqi, testt, gradeCode});
    }
    void addRooms(int count)
    {
        Transaction t(gDB);
        for (int i = 1; i <= count; ++i)
            addRoom(i);
        t.commit();
    }

    struct Seat {
        QVariant room, seat, zkh;
    };
    Seat seatOf(int id)
    {
        const auto r = gDB.rows(QStringLiteral("SELECT KaoShiIndex, KSNum, zkh FROM tKaoShiBianPai WHERE ID=? AND Year=? "
                                               "AND XueQi=? AND TestT=? AND GradeID=1"),
                                {id, year, xueqi, testt});
        EXPECT_EQ(r.size(), 1u) << "rows of student " << id;
        return r.empty() ? Seat{} : Seat{r[0][0], r[0][1], r[0][2]};
    }
    // "room/seat" of a student, "-" without a room.
    QString place(int id)
    {
        const Seat s = seatOf(id);
        return s.room.isNull() ? QStringLiteral("-") : s.room.toString() + QLatin1Char('/') + s.seat.toString();
    }
    // The students of a room in seat order, by ID.
    QList<int> roomList(int room)
    {
        QList<int> out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT ID FROM tKaoShiBianPai WHERE KaoShiIndex=? ORDER BY KSNum"), {room}))
            out << r[0].toInt();
        return out;
    }
    qint32 notSeated() { return countNotBianPai(year, xueqi, testt, grade); }

    // Every row of a table, in storage order, as text.
    static QString dump(const QString &table)
    {
        QString out;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"))) {
            for (const QVariant &v : r)
                out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    }
};
