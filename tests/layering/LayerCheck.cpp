#include "LayerCheck.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <functional>

namespace {

// The order of building. Division and exam rooms come before the report
// families because the exam-room lists and seating charts are families that
// print an arrangement.
const QStringList kOrder = {
    QStringLiteral("db"),        QStringLiteral("core"),     QStringLiteral("shell"),
    QStringLiteral("sheet"),     QStringLiteral("roster"),   QStringLiteral("entry"),
    QStringLiteral("exchange"),  QStringLiteral("reports/framework"),
    QStringLiteral("division"),  QStringLiteral("examrooms"), QStringLiteral("reports/*"),
    QStringLiteral("custom"),
};

// "platform/db/Database.h" -> "platform/db", "core/Totals.cpp" -> "core";
// empty for a file directly in the root.
QString layerOf(const QString &relativePath)
{
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    if (parts.size() < 2)
        return QString();
    if ((parts[0] == QStringLiteral("platform") || parts[0] == QStringLiteral("reports")) && parts.size() >= 3)
        return parts[0] + QLatin1Char('/') + parts[1];
    return parts[0];
}

struct Include {
    QString file;   // relative to the root
    int line = 0;
    QString target; // relative to the root
};

// The includes of one file that name a file of the tree: a quoted name is
// looked up beside the including file first, then from the root; anything
// else (Qt, the libraries) is not ours.
QVector<Include> includesOf(const QDir &root, const QString &relativePath)
{
    static const QRegularExpression directive(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^">]+)[">])"));
    QVector<Include> out;
    QFile f(root.filePath(relativePath));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    const QString dir = QFileInfo(relativePath).path();
    QTextStream in(&f);
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine();
        ++line;
        const QRegularExpressionMatch m = directive.match(text);
        if (!m.hasMatch())
            continue;
        const QString name = m.captured(2);
        QStringList candidates;
        if (m.captured(1) == QStringLiteral("\""))
            candidates << QDir::cleanPath(dir + QLatin1Char('/') + name);
        candidates << QDir::cleanPath(name);
        for (const QString &c : candidates) {
            if (!c.startsWith(QStringLiteral("../")) && QFileInfo(root.filePath(c)).isFile()) {
                out.push_back({relativePath, line, c});
                break;
            }
        }
    }
    return out;
}

// The circles of the folder graph, each as "a -> b -> a".
QStringList circles(const QMap<QString, QSet<QString>> &edges)
{
    QStringList found;
    QHash<QString, int> state; // 0 unseen, 1 on the path, 2 done
    QStringList path;
    std::function<void(const QString &)> visit = [&](const QString &n) {
        state[n] = 1;
        path << n;
        QStringList next = edges.value(n).values();
        next.sort();
        for (const QString &m : next) {
            if (state.value(m) == 1)
                found << (path.mid(path.indexOf(m)) << m).join(QStringLiteral(" -> "));
            else if (state.value(m) == 0)
                visit(m);
        }
        path.removeLast();
        state[n] = 2;
    };
    for (auto it = edges.cbegin(); it != edges.cend(); ++it)
        if (state.value(it.key()) == 0)
            visit(it.key());
    return found;
}

} // namespace

int layerLevel(const QString &layer)
{
    if (layer.startsWith(QStringLiteral("platform/")))
        return 0;
    const int i = kOrder.indexOf(layer);
    if (i >= 0)
        return i + 1;
    if (layer.startsWith(QStringLiteral("reports/")))
        return kOrder.indexOf(QStringLiteral("reports/*")) + 1;
    return -1;
}

QStringList checkLayers(const QString &srcRoot)
{
    const QDir root(srcRoot);
    QStringList files;
    QDirIterator it(srcRoot, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    files.sort();

    QStringList problems;
    QSet<QString> unplaced;
    QMap<QString, QSet<QString>> edges;
    for (const QString &file : files) {
        const QString from = layerOf(file);
        if (layerLevel(from) < 0) {
            if (!unplaced.contains(from))
                problems << QStringLiteral("%1: the folder %2 has no place in the layer order")
                                .arg(file, from.isEmpty() ? QStringLiteral("(root)") : from);
            unplaced.insert(from);
            continue;
        }
        for (const Include &inc : includesOf(root, file)) {
            const QString to = layerOf(inc.target);
            if (to == from || layerLevel(to) < 0)
                continue; // an unplaced folder is reported for its own files
            if (layerLevel(to) > layerLevel(from))
                problems << QStringLiteral("%1:%2 includes %3: %4 is below %5")
                                .arg(inc.file).arg(inc.line).arg(inc.target, from, to);
            else
                edges[from].insert(to);
        }
    }
    for (const QString &c : circles(edges))
        problems << QStringLiteral("folders include one another: %1").arg(c);
    return problems;
}
