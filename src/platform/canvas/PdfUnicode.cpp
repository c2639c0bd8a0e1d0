#include "PdfUnicode.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <algorithm>
#include <vector>

namespace {

// The ideograph a radical stands for; 0 when it is not a radical or has none.
uint ideographFor(uint u)
{
    if (!((u >= 0x2E80 && u <= 0x2EFF) || (u >= 0x2F00 && u <= 0x2FDF)))
        return 0;
    const QString n = QString(QChar(char16_t(u))).normalized(QString::NormalizationForm_KC);
    return n.size() == 1 && n.at(0).unicode() != u ? n.at(0).unicode() : 0;
}

QByteArray hex4(uint v)
{
    return QByteArray::number(v, 16).toUpper().rightJustified(4, '0');
}

QByteArray fixToken(const QByteArray &token) // 4 hex digits
{
    bool ok = false;
    const uint u = token.toUInt(&ok, 16);
    const uint fixed = ok ? ideographFor(u) : 0;
    return fixed ? hex4(fixed) : token;
}

QByteArray fixArray(const QByteArray &text)
{
    static const QRegularExpression token(QStringLiteral("<([0-9A-Fa-f]{4})>"));
    QByteArray out;
    qsizetype last = 0;
    const QString s = QString::fromLatin1(text);
    for (auto it = token.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart(1) - last);
        out += fixToken(m.captured(1).toLatin1());
        last = m.capturedEnd(1);
    }
    out += text.mid(last);
    return out;
}

QByteArray fixCMap(const QByteArray &cmap)
{
    static const QRegularExpression range(QStringLiteral("^<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> <([0-9A-Fa-f]{4})>$"));
    static const QRegularExpression single(QStringLiteral("^<([0-9A-Fa-f]+)> <([0-9A-Fa-f]{4})>$"));
    QList<QByteArray> lines = cmap.split('\n');
    enum { None, Chars, Ranges } block = None;
    for (QByteArray &line : lines) {
        const QByteArray t = line.trimmed();
        if (t.endsWith("beginbfchar")) {
            block = Chars;
            continue;
        }
        if (t.endsWith("beginbfrange")) {
            block = Ranges;
            continue;
        }
        if (t == "endbfchar" || t == "endbfrange") {
            block = None;
            continue;
        }
        if (block == Chars) {
            if (const auto m = single.match(QString::fromLatin1(t)); m.hasMatch())
                line = "<" + m.captured(1).toLatin1() + "> <" + fixToken(m.captured(2).toLatin1()) + ">";
        } else if (block == Ranges) {
            if (t.contains('[')) {
                line = fixArray(line);
                continue;
            }
            const auto m = range.match(QString::fromLatin1(t));
            if (!m.hasMatch())
                continue;
            const uint lo = m.captured(1).toUInt(nullptr, 16), hi = m.captured(2).toUInt(nullptr, 16);
            const uint dst = m.captured(3).toUInt(nullptr, 16);
            bool touched = false;
            for (uint k = 0; lo + k <= hi && k < 0x10000; ++k)
                touched = touched || ideographFor(dst + k);
            if (!touched)
                continue;
            // A run that starts on radicals no longer runs on: list it.
            QByteArray list = "<" + m.captured(1).toLatin1() + "> <" + m.captured(2).toLatin1() + "> [";
            for (uint k = 0; lo + k <= hi; ++k)
                list += "<" + fixToken(hex4(dst + k)) + "> ";
            line = list + "]";
        }
    }
    return lines.join('\n');
}

struct Patch {
    qsizetype start, end; // replaced bytes [start, end)
    QByteArray bytes;
};

} // namespace

QByteArray repairPdfToUnicode(const QByteArray &pdf)
{
    // Qt writes one cross-reference table, "0 N", one entry per object.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n");
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (xref < 0 || startxref < xref)
        return pdf;
    const QList<QByteArray> table = pdf.mid(xref + 1, startxref - xref - 1).split('\n');
    static const QRegularExpression entry(QStringLiteral("^(\\d{10}) (\\d{5}) ([nf]) $"));
    std::vector<qsizetype> offsets; // by object number
    for (const QByteArray &line : table) {
        if (const auto m = entry.match(QString::fromLatin1(line)); m.hasMatch())
            offsets.push_back(m.captured(3) == QLatin1String("n") ? m.captured(1).toLongLong() : -1);
    }

    static const QRegularExpression ref(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    QSet<int> objects;
    for (auto it = ref.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        objects.insert(it.next().captured(1).toInt());

    std::vector<Patch> patches;
    for (const int number : objects) {
        if (number <= 0 || number >= int(offsets.size()) || offsets[size_t(number)] < 0)
            return pdf;
        const qsizetype obj = offsets[size_t(number)];
        if (!pdf.mid(obj, 24).startsWith(QByteArray::number(number) + " 0 obj"))
            return pdf;
        const qsizetype dict = pdf.indexOf("<<", obj);
        const qsizetype begin = pdf.indexOf("stream\n", obj);
        const qsizetype end = begin < 0 ? -1 : pdf.indexOf("\nendstream", begin);
        if (dict < 0 || begin < 0 || end < 0 || dict > begin)
            return pdf;
        const QByteArray head = pdf.mid(dict, begin - dict);
        const QByteArray cmap = pdf.mid(begin + 7, end - begin - 7);
        if (head.contains("/Filter") || !cmap.contains("begincmap"))
            continue; // compressed, or not a map we know: leave it
        const QByteArray fixed = fixCMap(cmap);
        if (fixed == cmap)
            continue;
        const qsizetype length = head.indexOf("/Length ");
        if (length < 0)
            return pdf;
        qsizetype digits = length + 8;
        while (digits < head.size() && head.at(digits) >= '0' && head.at(digits) <= '9')
            ++digits;
        const QByteArray newHead = head.left(length + 8) + QByteArray::number(fixed.size()) + head.mid(digits);
        patches.push_back({dict, end, newHead + "stream\n" + fixed});
    }
    if (patches.empty())
        return pdf;
    std::sort(patches.begin(), patches.end(), [](const Patch &a, const Patch &b) { return a.start < b.start; });

    auto moved = [&patches](qsizetype offset) {
        qsizetype delta = 0;
        for (const Patch &p : patches) {
            if (p.end <= offset)
                delta += p.bytes.size() - (p.end - p.start);
        }
        return offset + delta;
    };

    QByteArray out;
    out.reserve(pdf.size() + 4096);
    qsizetype at = 0;
    for (const Patch &p : patches) {
        out += pdf.mid(at, p.start - at);
        out += p.bytes;
        at = p.end;
    }
    out += pdf.mid(at, xref + 1 - at);

    // The cross-reference table with every offset moved.
    for (int i = 0; i < table.size(); ++i) {
        QByteArray line = table.at(i);
        if (const auto m = entry.match(QString::fromLatin1(line)); m.hasMatch() && m.captured(3) == QLatin1String("n")) {
            line = QByteArray::number(moved(m.captured(1).toLongLong())).rightJustified(10, '0') + " "
                   + m.captured(2).toLatin1() + " n ";
        }
        out += line;
        if (i + 1 < table.size())
            out += '\n';
    }
    out += "startxref\n" + QByteArray::number(moved(xref + 1)) + " \n%%EOF\n";
    return out;
}
