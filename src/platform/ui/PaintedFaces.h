#pragma once

#include <QString>
#include <QStringList>

// The one place where the reports' Windows face names meet the installed
// faces: 宋体 → Noto Serif CJK SC, 黑体 → Noto Sans CJK SC, 楷体 → AR PL
// KaitiM GB. The pages paint a face so, and the font dialog's sample shows
// it so. Other names pass through, a foundry's family that holds only
// slanted styles ("Nimbus Sans [URW ]") as the family it is of.
QString paintingFamily(const QString &name);
// The faces to try in order (the mapped face, then a CJK face, so that Qt's
// fallback never picks Japanese glyph forms); the CJK face alone for a face
// that cannot print the reports' text (a symbol or dingbat face).
QStringList paintingFamilies(const QString &name);

// Whether a family is one of the three the reports' own names map to.
bool isMappedCjkFamily(const QString &family);
// The CJK face every other face falls back to.
QString cjkSansFamily();
