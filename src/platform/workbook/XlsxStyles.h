#pragma once

// Styles added to a workbook's existing style table for the cells of new
// sheets: fonts, number formats, fills, borders and cell formats are
// appended, so that every index already in use keeps its meaning.

#include "WorkbookWriter.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <pugixml.hpp>
#include <string>

class PackageReader;

class StylesPatch {
public:
    // exists: false when the package has no style table; a minimal one is made.
    StylesPatch(const PackageReader &package, const QString &part, bool exists);
    // The style table of a workbook that has none of its own: the default
    // font, the two fills and the border every table starts with.
    static QByteArray defaultStyles();

    const QString &part() const { return m_part; }
    QByteArray bytes() const;
    // Index of a new cell format for style.
    int xfFor(const CellStyle &style);

private:
    pugi::xml_node section(const char *name);
    static int recount(pugi::xml_node list, const char *child);
    int numberFormatId(const QString &format);
    static void setFlag(pugi::xml_node font, const std::string &qname, bool on);
    void setValue(pugi::xml_node font, const char *name, const std::string &value);
    void setColor(pugi::xml_node parent, const CellColor &color);
    int fontId(const CellStyle &style);
    int fillId(quint32 color);
    int borderId(const CellStyle &style);

    QString m_part;
    pugi::xml_document m_doc;
    pugi::xml_node m_root;
    std::string m_prefix;
    std::map<std::string, int> m_fonts, m_fills, m_borders; // made here, by their XML
};
