#pragma once

// Writes a package: a new one, or an existing one with some parts replaced
// or added. The parts taken over from an existing package are copied as
// they are stored (not unpacked and packed again), so they stay byte for
// byte what they were. The file is built beside the target and put in
// place only when complete.

#include "platform/files/FileBeside.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>
#include <vector>

class PackageReader;
struct zip;
typedef struct zip zip_t;

class PackageWriter {
public:
    // A new package.
    PackageWriter();
    // A package that starts as base, in base's order; base must stay open
    // until save() returns.
    explicit PackageWriter(const PackageReader &base);
    PackageWriter(const PackageWriter &) = delete;
    PackageWriter &operator=(const PackageWriter &) = delete;

    // Sets a part (found without regard to case among base's); new parts
    // follow base's in the order they were first set.
    void setPart(const QString &name, const QByteArray &bytes);
    void setPart(const QString &name, const pugi::xml_document &doc);
    bool has(const QString &name) const;

    // Writes the package to target; throws PackageError (Kind::Writing)
    // naming target. With AtTarget::Keep a file that appeared at target in
    // the meantime is refused rather than replaced.
    void save(const QString &target, AtTarget atTarget = AtTarget::Replace) const;
    // The package as bytes, written in memory.
    QByteArray bytes() const;

private:
    qsizetype indexOf(const QString &name) const;
    // Adds every part to za and closes it; the cause of a failure, in
    // words for the user (za is then still open), or empty.
    QString addParts(zip_t *za) const;

    const PackageReader *m_base = nullptr;
    QStringList m_baseNames;
    struct Part {
        QString name;
        QByteArray bytes;
    };
    std::vector<Part> m_parts; // set parts, in the order first set
};
