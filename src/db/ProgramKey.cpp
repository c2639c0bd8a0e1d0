/*
 * Passes text() to the DbKey base; being static, it needs no object.
 */
#include "ProgramKey.h"

QString ProgramKey::text()
{
    return QStringLiteral("53120947qrm");
}

ProgramKey::ProgramKey() : DbKey(text()) {}
