#pragma once

#include "EntryFixture.h"
#include "FixtureKey.h"
#include "sheet/RightsSchool.h"

#include "core/Exam.h"
#include "shell/Rights.h"

#include <QCryptographicHash>
#include <QSet>

// The rights school (高一年 beside 初一年, classes 1 to 3 of three
// students, scores of 上学期 期末考), every student of 高一年 in room 1
// (seat: class × 10 + number); the user 张老师 may write 高一年, classes 1
// and 2 and 语文, and holds the tokens of the entry, import and
// score-tool commands.
struct RightsFixture : EntryFixture {
    const QString high = QStringLiteral("高一年");
    const QString xueqi = QStringLiteral("上学期");
    const QString testt = QStringLiteral("期末考");
    qint16 gcode = 0;

    void SetUp() override
    {
        EntryFixture::SetUp();
        gDB.close();
        copyTemplate(rightsSchool(), dbPath);
        gDB.open(dbPath, FixtureKey::key());
        gcode = getGcode(high);
        gDB.exec(QStringLiteral("UPDATE tHSR SET KS=1, KSNum=cls*10+num WHERE Grade=?"), {int(gcode)});
        loginAs(QStringLiteral("张老师"),
                buildRightsText({22, 23, 39, 50}, {high}, {QStringLiteral("1班"), QStringLiteral("2班")},
                                {QStringLiteral("语文")}));
    }

    Exam exam() const { return Exam::of(year, xueqi, testt, high); }

    QVariant score(int cls, int num, const QString &subject, const QString &table = QStringLiteral("tHSR"))
    {
        return scalar(QStringLiteral("SELECT [%1] FROM [%2] WHERE Year=? AND XueQi=? AND TestT=? AND Grade=? AND cls=? AND num=?")
                          .arg(subject, table),
                      {year, xueqi, testt, gcode, cls, num});
    }
    QString nameOf(int cls, int num)
    {
        return scalar(QStringLiteral("SELECT StName FROM tXNCN WHERE Year=? AND Grade=? AND cls=? AND num=?"),
                      {year, gcode, cls, num})
            .toString();
    }

    // The classes of 高一年 the user holds.
    QVector<int> heldClasses{1, 2};

    // A digest of everything the user may not write: every row of the
    // score, roll and subject tables and their columns, except, in the
    // rows of the held classes of 高一年, what is not a subject's score
    // and 语文 with its papers (such a row may be made: of it only the
    // other subjects' scores count).
    // One digest per table, so that a failure names the table.
    QStringList outsideDigest()
    {
        QSet<QString> subjects;
        for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT Subject FROM tsubs")))
            for (const QString &suffix : {QString(), QStringLiteral("1"), QStringLiteral("2")})
                subjects.insert((r[0].toString() + suffix).toCaseFolded());
        QSet<QString> own;
        for (const char *s : {"语文", "语文1", "语文2"})
            own.insert(QString::fromUtf8(s).toCaseFolded());
        QStringList out;
        for (const char *t : {"tHSR", "tABSR", "tHSRex", "tte", "tXNCN", "tStu", "tsubs"}) {
            const QString table = QString::fromLatin1(t);
            if (!gDB.hasTable(table))
                continue;
            QCryptographicHash hash(QCryptographicHash::Sha256);
            QStringList names;
            for (const FieldDef &f : gDB.columns(table))
                names << f.name;
            hash.addData(names.join(QLatin1Char('|')).toUtf8());
            const auto at = [&](const char *field) {
                for (int i = 0; i < names.size(); ++i)
                    if (names[i].compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                        return i;
                return -1;
            };
            const int cls = at("cls"), grade = at("Grade");
            for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table))) {
                const bool held = cls >= 0 && grade >= 0 && r[grade].toInt() == gcode
                                  && heldClasses.contains(r[cls].toInt());
                for (int i = 0; i < r.size(); ++i) {
                    const QString name = names.value(i).toCaseFolded();
                    if (held && (!subjects.contains(name) || own.contains(name) || r[i].isNull()))
                        continue;
                    hash.addData((held ? name + QLatin1Char('=') : QString()).toUtf8() + r[i].toString().toUtf8() + '\x1f');
                }
            }
            out << table + QLatin1Char(':') + QString::fromLatin1(hash.result().toHex().left(16));
        }
        return out;
    }
};

// The text of what the user was shown.
inline QString refusalOf(const QStringList &outside)
{
    return QStringLiteral("用户--") + gstrUser + QStringLiteral("的权限不够，请与系统管理员联系!（") + outside.join(QStringLiteral("、"))
           + QStringLiteral("不在其权限之内）");
}
