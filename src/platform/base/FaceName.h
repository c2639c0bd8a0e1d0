#pragma once

#include <QString>

// The face name other programs know. Qt names a family that several
// foundries make "Family [foundry]" ("Nimbus Mono PS [urw]"), and the font
// lists offer it so; a document, workbook or page written for a word
// processor, spreadsheet or browser names it "Family", which they find.
inline QString familyOutsideQt(const QString &name)
{
    const qsizetype open = name.lastIndexOf(QLatin1String(" ["));
    if (open > 0 && name.endsWith(QLatin1Char(']')))
        return name.left(open);
    return name;
}
