#pragma once

// The body of a written .docx, read back from its package.

#include "TestSupport.h"
#include "platform/package/PackageReader.h"

#include <QString>

inline QString documentXmlOf(const QString &file)
{
    const PackageReader package(file, readFile(file));
    return QString::fromUtf8(package.read(QStringLiteral("word/document.xml")));
}
