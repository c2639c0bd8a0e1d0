#include "PaintedFaces.h"
#include "platform/base/FaceName.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <algorithm>

namespace {

const QString kSerif = QStringLiteral("Noto Serif CJK SC");
const QString kSans = QStringLiteral("Noto Sans CJK SC");
const QString kKai = QStringLiteral("AR PL KaitiM GB");

// A family as one foundry makes it ("Nimbus Sans [URW ]") may hold only
// slanted styles, the upright ones being another foundry's; Qt, asked for
// it upright, then gives the italic. Such a family is painted as the family
// it is of, as the documents written for other programs name it, so that an
// upright text shows upright in the sample, the pages and the documents.
QString uprightFamily(const QString &face)
{
    const QString plain = familyOutsideQt(face);
    if (plain == face)
        return face;
    static QMutex mutex;
    static QHash<QString, QString> known;
    QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(face); found != known.constEnd())
        return found.value();
    const QStringList styles = QFontDatabase::styles(face);
    const bool upright = std::any_of(styles.begin(), styles.end(),
                                     [&](const QString &style) { return !QFontDatabase::italic(face, style); });
    const QString painted = upright || styles.isEmpty() ? face : plain;
    known.insert(face, painted);
    return painted;
}

// Whether a face prints a report's text as text: Qt draws ideographs in
// it, from it or from the face it falls back to, and it is no symbol face.
// Qt takes no glyph from another face into Standard Symbols PS, which
// would print a report's Chinese blank and its letters as Greek signs; a
// dingbat face (D050000L) takes the ideographs but prints every letter and
// figure as a sign.
bool printsText(const QString &family)
{
    static QMutex mutex;
    static QHash<QString, bool> known;
    QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(family); found != known.constEnd())
        return found.value();
    QFont f;
    f.setFamilies({family, kSans});
    const bool prints = QFontMetricsF(f).inFont(QChar(0x4E00))
                        && !QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
    known.insert(family, prints);
    return prints;
}

} // namespace

QString paintingFamily(const QString &name)
{
    static const QHash<QString, QString> map = {
        {QStringLiteral("宋体"), kSerif},   {QStringLiteral("simsun"), kSerif},
        {QStringLiteral("新宋体"), kSerif}, {QStringLiteral("nsimsun"), kSerif},
        {QStringLiteral("黑体"), kSans},    {QStringLiteral("simhei"), kSans},
        {QStringLiteral("楷体"), kKai},     {QStringLiteral("楷体_gb2312"), kKai},
        {QStringLiteral("kaiti"), kKai},    {QStringLiteral("kaiti_gb2312"), kKai},
    };
    const QString key = name.trimmed().toLower();
    if (key.isEmpty())
        return kSerif;
    if (const auto mapped = map.constFind(key); mapped != map.constEnd())
        return mapped.value();
    return uprightFamily(name.trimmed());
}

QStringList paintingFamilies(const QString &name)
{
    const QString family = paintingFamily(name);
    if (family == kSerif || family == kSans)
        return {family};
    // A face that cannot print the reports' text is painted in the CJK face.
    if (!printsText(family))
        return {kSans};
    return {family, kSans};
}

bool isMappedCjkFamily(const QString &family)
{
    return family == kSerif || family == kSans || family == kKai;
}

QString cjkSansFamily()
{
    return kSans;
}
