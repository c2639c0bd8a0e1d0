#pragma once

#include <QByteArray>
#include <QList>
#include <optional>
#include <vector>

// Mending a PDF Qt wrote, in place: bytes replaced, objects added, and the
// cross-reference table moved to match.

// Qt writes one cross-reference table, "0 N", one entry per object.
struct PdfXref {
    qsizetype at = 0;               // the newline before "xref"
    QList<QByteArray> lines;        // from "xref" up to "startxref"
    std::vector<qsizetype> offsets; // by object number, -1 when free
};
std::optional<PdfXref> readPdfXref(const QByteArray &pdf);

struct PdfPatch {
    qsizetype start, end; // replaced bytes [start, end)
    QByteArray bytes;
};

// Where object `number` starts ("N 0 obj"); -1 when it is not where the
// table says.
qsizetype pdfObjectAt(const QByteArray &pdf, const PdfXref &xref, int number);
// An object's text from its start up to "endobj"; empty when not found.
QByteArray pdfObjectText(const QByteArray &pdf, const PdfXref &xref, int number);

// The PDF with the patches in place (they must not overlap) and the objects
// `added` (each an object's body, without "N 0 obj" and "endobj") after the
// last, numbered from the table's size on; then the table to match.
QByteArray patchedPdf(const QByteArray &pdf, const PdfXref &xref, std::vector<PdfPatch> patches,
                      const std::vector<QByteArray> &added = {});

// The dictionary of the CID font named `font` (its PostScript name), from
// its subtype up to "endobj"; empty when there is none.
QByteArray pdfCidFont(const QByteArray &pdf, const QByteArray &font);
// The glyphs of a CID font's subset, by the widths it lists (/W) and its
// descriptor's CIDSet, whichever reaches further; -1 when neither tells.
int pdfGlyphCount(const QByteArray &pdf, const PdfXref &xref, const QByteArray &cidFont);
