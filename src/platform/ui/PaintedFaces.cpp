#include "PaintedFaces.h"
#include "platform/base/FaceName.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QPainterPath>
#include <QRawFont>
#include <algorithm>
#include <cmath>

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

// Whether a face draws the letters and figures a report prints as letters
// and figures. A face may declare Latin and draw signs or nothing there
// (LyX's esint10 draws integral signs or blanks at every letter and figure),
// so the glyphs are judged, once a family: each of a sample has a glyph of
// its own with ink, and the letters stand as Latin letters do, "o" and "n"
// on one line, "l" and "d" reaching above them from it, "p" and "g" below
// it, the figures within that height.
bool drawsLettersAndFigures(const QString &family)
{
    QFont f;
    f.setFamilies({family});
    f.setPixelSize(1000);
    f.setHintingPreference(QFont::PreferNoHinting);
    const QRawFont raw = QRawFont::fromFont(f);
    const QString sample = QStringLiteral("onldpg0123456789.-");
    const QList<quint32> glyphs = raw.glyphIndexesForString(sample);
    if (!raw.isValid() || glyphs.size() != sample.size())
        return false;
    QHash<QChar, QRectF> ink;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const QRectF box = raw.pathForGlyph(glyphs[i]).boundingRect();
        if (glyphs[i] == 0 || glyphs.indexOf(glyphs[i]) != i || box.isEmpty())
            return false;
        ink.insert(sample[i], box);
    }
    // A tenth of an em either way: Kai and script faces sit their letters
    // off the line by less.
    constexpr double tolerance = 100;
    const auto onLine = [&](QChar c, QChar with) {
        return std::abs(ink[c].bottom() - ink[with].bottom()) <= tolerance;
    };
    const QRectF o = ink[QLatin1Char('o')];
    if (std::abs(ink[QLatin1Char('n')].top() - o.top()) > tolerance || !onLine(QLatin1Char('n'), QLatin1Char('o')))
        return false;
    double top = 0, bottom = 0;
    for (const QChar c : {QLatin1Char('l'), QLatin1Char('d')}) {
        if (!onLine(c, QLatin1Char('o')) || ink[c].top() > o.top() - tolerance)
            return false;
        top = std::min(top, ink[c].top());
    }
    for (const QChar c : {QLatin1Char('p'), QLatin1Char('g')}) {
        if (ink[c].bottom() < o.bottom() + tolerance)
            return false;
        bottom = std::max(bottom, ink[c].bottom());
    }
    for (const QChar c : QStringLiteral("0123456789")) {
        if (ink[c].top() < top - tolerance || ink[c].bottom() > bottom + tolerance)
            return false;
    }
    return true;
}

// Whether a face prints a report's text as text: Qt draws ideographs in
// it, from it or from the face it falls back to, it is no symbol face, and
// it draws letters and figures as such. Qt takes no glyph from another face
// into Standard Symbols PS, which would print a report's Chinese blank and
// its letters as Greek signs; a dingbat face (D050000L) takes the
// ideographs but prints every letter and figure as a sign.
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
                        && !QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)
                        && drawsLettersAndFigures(family);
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
