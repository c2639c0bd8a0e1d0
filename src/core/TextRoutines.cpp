#include "TextRoutines.h"
#include "ScoreError.h"
#include "ScoreText.h"
#include "db/Globals.h"
#include "platform/db/Database.h"

namespace {

// The general text form of a number, as a number box shows it.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

// Characters that may stand between subject names in a text ("语文+数学",
// "语文、数学", "(物理)").
bool isNameSeparator(QChar c)
{
    static const QString separators = QStringLiteral("+,，、;； \t\r\n()（）/");
    return separators.contains(c);
}

enum class NameKind {
    Subject,    // bounded on both sides by the text's ends or separators
    ClassLabel, // "3班": not preceded by a digit, so "13班" does not name 3
};

// Whether name stands in text as a whole name, never as a part of a longer
// one. An empty name names nothing.
bool namesWhole(const QString &text, const QString &name, NameKind kind)
{
    if (name.isEmpty())
        return false;
    for (qsizetype pos = text.indexOf(name); pos >= 0; pos = text.indexOf(name, pos + 1)) {
        const qsizetype end = pos + name.size();
        if (kind == NameKind::ClassLabel) {
            if (pos == 0 || !text.at(pos - 1).isDigit())
                return true;
            continue;
        }
        const bool startOk = pos == 0 || isNameSeparator(text.at(pos - 1));
        const bool endOk = end == text.size() || isNameSeparator(text.at(end));
        if (startOk && endOk)
            return true;
    }
    return false;
}

} // namespace

void checkNumText(QString &text, bool normalise)
{
    const qsizetype length = text.size();
    if (!isNumericText(text)) {
        // One bad keystroke is taken back; "0.5x" is left alone while the
        // user is still typing a decimal.
        if (length < 2)
            text.clear();
        else if (text.at(1) != QLatin1Char('.'))
            text.chop(1);
    }
    if (text.isEmpty())
        return;
    const double value = scoreValue(text);
    if (normalise)
        text = numberText(value);
    else if (value < 0)
        text = numberText(-value);
}

bool filterArrayByText(QStringList &out, const QStringList &names, const QString &text)
{
    out = QStringList{QString()};
    QStringList found;
    for (const QString &name : names)
        if (namesWhole(text, name, NameKind::Subject))
            found << name;
    if (found.isEmpty())
        return false;
    out = found;
    return true;
}

bool saveSubsRelation(const QStringList &captions)
{
    // One unit: a caption the table refuses leaves the old mapping in place.
    Transaction t(gDB);
    gDB.exec(QStringLiteral("DELETE FROM [tSubsRelation]"));
    for (const QString &caption : captions) {
        if (caption.isEmpty())
            continue;
        // "语  文" is 语文: a caption padded inside is no new subject.
        QString system = caption, bare = caption;
        bare.removeIf([](QChar c) { return c.isSpace(); });
        if (bare != caption.trimmed() && !bare.isEmpty())
            if (const auto rows = gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] WHERE [Subject]=? LIMIT 1"), {bare});
                !rows.empty())
                system = rows.front().value(0).toString();
        gDB.exec(QStringLiteral("INSERT INTO [tSubsRelation]([ExcelSubs],[SysSubs],[blnImport]) VALUES(?,?,1)"),
                 {caption, system});
    }
    t.commit();
    return true;
}

QString getSysSubOfExcelSub(const QString &caption)
{
    // Captions are matched exactly, letter case included ("X" is not "x").
    const auto rows = gDB.rows(QStringLiteral("SELECT [SysSubs] FROM [tSubsRelation] "
                                              "WHERE [ExcelSubs]=? COLLATE BINARY ORDER BY rowid LIMIT 1"),
                               {caption});
    if (rows.empty())
        return QString();
    const QVariant sys = rows[0].value(0);
    // A mapped caption without a subject is a broken mapping, not "no mapping".
    if (sys.isNull())
        throw ScoreError(QStringLiteral("科目对应表中列标题“%1”没有对应的系统科目").arg(caption));
    return sys.toString();
}

void getSubsInText(const QString &text, QStringList &subjects)
{
    QStringList all;
    for (const QVariantList &r : gDB.rows(QStringLiteral("SELECT [Subject] FROM [tsubs] ORDER BY rowid")))
        if (!r.value(0).isNull())
            all << r.value(0).toString();
    if (all.isEmpty())
        return;
    QStringList found;
    for (const QString &s : all)
        if (namesWhole(text, s, NameKind::Subject))
            found << s;
    subjects = found.isEmpty() ? all : found;
}

void getClsInText(int maxCls, const QString &text, QVector<qint16> &classes)
{
    QVector<qint16> found;
    for (int n = 1; n <= maxCls; ++n)
        if (namesWhole(text, QString::number(n) + QStringLiteral("班"), NameKind::ClassLabel))
            found.append(qint16(n));
    // 0 stands for the whole grade.
    classes = found.isEmpty() ? QVector<qint16>{0} : found;
}

QString getLikeTag(int cls, const QVector<qint16> &scienceClasses)
{
    // A leading 0 (or no list at all) means the grade is not divided.
    if (scienceClasses.isEmpty() || scienceClasses.first() == 0)
        return QString();
    for (qint16 c : scienceClasses)
        if (int(c) == cls)
            return QStringLiteral("(理)");
    return QStringLiteral("(文)");
}

QString getOpSign(const QString &word)
{
    if (word == QStringLiteral("加"))
        return QStringLiteral("+");
    if (word == QStringLiteral("减"))
        return QStringLiteral("-");
    if (word == QStringLiteral("乘"))
        return QStringLiteral("x");
    if (word == QStringLiteral("除"))
        return QStringLiteral("÷");
    return QString();
}

QString getOpSignEx(const QString &phrase)
{
    if (phrase == QStringLiteral("加上"))
        return QStringLiteral(" + ");
    if (phrase == QStringLiteral("减去"))
        return QStringLiteral(" - ");
    if (phrase == QStringLiteral("乘以"))
        return QStringLiteral(" x ");
    if (phrase == QStringLiteral("除以"))
        return QStringLiteral(" ÷ ");
    return QString();
}
