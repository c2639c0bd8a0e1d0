/*
 * Turns cell styles into records of a workbook's style table, held as one XML document that is
 * either read from the package or built from the default table. For each style, xfFor finds the
 * numbers of its number format, font, fill and border, adds a cellXfs record that combines them,
 * and returns the position that a cell then refers to. Fonts, fills and borders are first built in
 * a scratch document, and their serialized text is the key under which equal ones share a record.
 * New records go at the end of their lists, so the positions used by cells already in the workbook
 * stay valid. The result is serialized by bytes, which has to come after the last xfFor for the
 * table to hold all the styles.
 */
#include "XlsxStyles.h"
#include "platform/package/PackageReader.h"
#include "platform/package/PackageXml.h"

#include <cstring>

StylesPatch::StylesPatch(const PackageReader &package, const QString &part, bool exists) : m_part(part)
{
    if (exists) {
        readXml(package, part, m_doc, kXmlKeep);
    } else {
        const QByteArray minimal = defaultStyles();
        // load_buffer parses a copy, so the document does not depend on minimal after this block.
        m_doc.load_buffer(minimal.constData(), size_t(minimal.size()), kXmlKeep);
    }
    m_root = m_doc.document_element();
    // New elements take the root's prefix, which puts them in the same namespace as the table they
    // join.
    m_prefix = prefixOf(m_root.name());
}

// Record 0 of each list is what the lookups below mean when they return 0. Two fills are present
// because spreadsheet programs reserve the first two positions, so the first fill added here gets
// number 2.
QByteArray StylesPatch::defaultStyles()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

// Each call adds a record, even for a style seen before; only the parts it refers to are shared.
// The caller therefore asks once per style and keeps the number.
int StylesPatch::xfFor(const CellStyle &style)
{
    pugi::xml_node cellXfs = section("cellXfs");
    pugi::xml_node xf = cellXfs.append_child((m_prefix + "xf").c_str());
    const int numFmt = numberFormatId(style.numberFormat);
    const int font = fontId(style);
    // The test is whether a colour is set, not its value, so black (0) still gets a fill of its
    // own.
    const int fill = style.fillColor ? fillId(*style.fillColor) : 0;
    const int border = borderId(style);
    xf.append_attribute("numFmtId") = numFmt;
    xf.append_attribute("fontId") = font;
    xf.append_attribute("fillId") = fill;
    xf.append_attribute("borderId") = border;
    xf.append_attribute("xfId") = 0;
    // The apply attributes mark what this record sets itself instead of taking it from the cell
    // style in xfId; a part numbered 0 is left unmarked.
    if (numFmt)
        xf.append_attribute("applyNumberFormat") = 1;
    if (font)
        xf.append_attribute("applyFont") = 1;
    if (fill)
        xf.append_attribute("applyFill") = 1;
    if (border)
        xf.append_attribute("applyBorder") = 1;
    // General and bottom are what a cell has without an alignment element, so one is written only
    // for a difference.
    const bool aligned = style.hAlign != CellStyle::HAlign::General || style.vAlign != CellStyle::VAlign::Bottom ||
                         style.wrap;
    if (aligned) {
        xf.append_attribute("applyAlignment") = 1;
        pugi::xml_node a = xf.append_child((m_prefix + "alignment").c_str());
        switch (style.hAlign) {
        case CellStyle::HAlign::Left: a.append_attribute("horizontal") = "left"; break;
        case CellStyle::HAlign::Center: a.append_attribute("horizontal") = "center"; break;
        case CellStyle::HAlign::Right: a.append_attribute("horizontal") = "right"; break;
        case CellStyle::HAlign::General: break;
        }
        switch (style.vAlign) {
        case CellStyle::VAlign::Center: a.append_attribute("vertical") = "center"; break;
        case CellStyle::VAlign::Top: a.append_attribute("vertical") = "top"; break;
        case CellStyle::VAlign::Bottom: break;
        }
        if (style.wrap)
            a.append_attribute("wrapText") = 1;
    }
    // The new record is the last in the list, so its zero-based position is the count less one:
    // the default table's single record becomes two, and the first style gets 1.
    return recount(cellXfs, "xf") - 1;
}

// The stylesheet's sections, created in their schema order when missing.
pugi::xml_node StylesPatch::section(const char *name)
{
    // The schema fixes the order of these elements, so a missing section must be inserted at its
    // place. In the default table numFmts is missing and goes in front of fonts.
    static const char *const order[] = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs"};
    if (pugi::xml_node n = childByLocalName(m_root, name))
        return n;
    pugi::xml_node before;
    bool after = false;
    for (const char *o : order) {
        // Looking before setting the flag starts the search at the section after the wanted one,
        // and stopping at the first hit gives the nearest follower.
        if (after && !before)
            before = childByLocalName(m_root, o);
        if (strcmp(o, name) == 0)
            after = true;
    }
    if (!before) {
        // The first section that follows the six above, if any.
        for (pugi::xml_node n = m_root.first_child(); n; n = n.next_sibling()) {
            const char *ln = localName(n.name());
            bool known = false;
            for (const char *o : order)
                known = known || strcmp(o, ln) == 0;
            // Comments and text have no element name and would pass for an unknown section without
            // the type test. A missing cellXfs, for example, goes in front of cellStyles.
            if (n.type() == pugi::node_element && !known) {
                before = n;
                break;
            }
        }
    }
    const std::string qname = m_prefix + name;
    return before ? m_root.insert_child_before(qname.c_str(), before) : m_root.append_child(qname.c_str());
}

// Counts the elements themselves instead of relying on the stored count, since callers derive
// positions from the result, and then writes the count back.
int StylesPatch::recount(pugi::xml_node list, const char *child)
{
    int n = 0;
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling())
        n += c.type() == pugi::node_element && strcmp(localName(c.name()), child) == 0;
    pugi::xml_attribute count = list.attribute("count");
    if (!count)
        count = list.append_attribute("count");
    count = n;
    return n;
}

// Tries the cheapest answer first: 0 for the general format, then a built-in number, then a custom
// format already in the table, and last a new one. The numFmts section is created only past the
// built-in check, so it is never left empty.
int StylesPatch::numberFormatId(const QString &format)
{
    if (format.isEmpty() || format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return 0;
    // Readers know these numbers without a record in the table. One literal is split because two
    // question marks followed by a slash form a trigraph, which could be read as a backslash.
    static const std::pair<const char *, int> builtin[] = {
        {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}, {"0%", 9}, {"0.00%", 10}, {"0.00E+00", 11},
        {"# ?/?", 12}, {"# ?" "?/?" "?", 13}, {"h:mm", 20}, {"h:mm:ss", 21}, {"@", 49}};
    const std::string code = format.toStdString();
    for (const auto &[text, id] : builtin) {
        if (code == text)
            return id;
    }
    pugi::xml_node numFmts = section("numFmts");
    int highest = 163; // custom formats start at 164
    for (pugi::xml_node n = numFmts.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element)
            continue;
        const int id = n.attribute("numFmtId").as_int();
        if (code == n.attribute("formatCode").value())
            return id;
        // A new number must exceed all those in use: with 164 and 170 present the next is 171, and
        // with none it is 164.
        highest = std::max(highest, id);
    }
    pugi::xml_node n = numFmts.append_child((m_prefix + "numFmt").c_str());
    n.append_attribute("numFmtId") = highest + 1;
    n.append_attribute("formatCode") = code.c_str();
    recount(numFmts, "numFmt");
    return highest + 1;
}

// The font starts as a copy of the default one, so switching a flag off has to remove an element
// that the copy may have brought along.
void StylesPatch::setFlag(pugi::xml_node font, const std::string &qname, bool on)
{
    pugi::xml_node n = childByLocalName(font, localName(qname.c_str()));
    if (on && !n)
        font.prepend_child(qname.c_str());
    if (!on && n)
        font.remove_child(n);
}

void StylesPatch::setValue(pugi::xml_node font, const char *name, const std::string &value)
{
    pugi::xml_node n = childByLocalName(font, name);
    if (!n)
        n = font.append_child((m_prefix + name).c_str());
    pugi::xml_attribute val = n.attribute("val");
    if (!val)
        val = n.append_attribute("val");
    val = value.c_str();
}

namespace {

// "FF3366CC": an opaque colour as the style table writes it.
std::string argb(quint32 rgb)
{
    // The mask drops any alpha bits and the padding keeps six digits, so 0xFF becomes "FF0000FF".
    return QStringLiteral("FF%1").arg(rgb & 0xffffff, 6, 16, QLatin1Char('0')).toUpper().toStdString();
}

} // namespace

void StylesPatch::setColor(pugi::xml_node parent, const CellColor &color)
{
    pugi::xml_node c = childByLocalName(parent, "color");
    if (!c)
        c = parent.append_child((m_prefix + "color").c_str());
    // A copied colour may carry a theme, tint or index that would compete with the new value, so
    // all attributes go first. The loop asks for the first one again each time because a removed
    // attribute can't lead to the next.
    for (pugi::xml_attribute a = c.first_attribute(); a; a = c.first_attribute())
        c.remove_attribute(a);
    if (color)
        c.append_attribute("rgb") = argb(*color).c_str();
    else
        c.append_attribute("auto") = 1;
}

int StylesPatch::fontId(const CellStyle &style)
{
    // A style that asks nothing of the font keeps record 0, whatever that font is in this
    // workbook.
    if (style.fontName.isEmpty() && style.fontSize <= 0 && !style.bold && !style.italic && !style.underline &&
        !style.strikeout && !style.fontColor)
        return 0;
    pugi::xml_node fonts = section("fonts");
    // The default font with the changes asked for, made apart so that
    // styles with the same font share one record.
    pugi::xml_document made;
    const pugi::xml_node base = childByLocalName(fonts, "font");
    pugi::xml_node font = base ? made.append_copy(base) : made.append_child((m_prefix + "font").c_str());
    setFlag(font, m_prefix + "b", style.bold);
    setFlag(font, m_prefix + "i", style.italic);
    setFlag(font, m_prefix + "strike", style.strikeout);
    setFlag(font, m_prefix + "u", style.underline);
    if (style.fontColor)
        setColor(font, style.fontColor);
    if (style.fontSize > 0)
        setValue(font, "sz", xmlNumber(style.fontSize).toStdString());
    if (!style.fontName.isEmpty()) {
        setValue(font, "name", style.fontName.toStdString());
        // A theme scheme would override the name.
        if (pugi::xml_node scheme = childByLocalName(font, "scheme"))
            font.remove_child(scheme);
        if (pugi::xml_node family = childByLocalName(font, "family"))
            font.remove_child(family);
        if (pugi::xml_node charset = childByLocalName(font, "charset"))
            font.remove_child(charset);
    }
    // Equal text means an equal font. The comparison covers the fonts made by this object and,
    // below, record 0, but not the table's other fonts.
    const std::string key = saveXml(made).toStdString();
    const auto known = m_fonts.find(key);
    if (known != m_fonts.end())
        return known->second;
    // The changes may amount to nothing, as when Calibri is asked for and the default is already
    // plain Calibri; record 0 then serves and the list does not grow.
    if (base) {
        pugi::xml_document plain;
        plain.append_copy(base);
        if (saveXml(plain).toStdString() == key)
            return m_fonts[key] = 0;
    }
    fonts.append_copy(font);
    return m_fonts[key] = recount(fonts, "font") - 1;
}

// A solid pattern is painted in its foreground colour, so the cell's colour goes into fgColor.
// Asking for the same colour again returns the number from m_fills.
int StylesPatch::fillId(quint32 color)
{
    pugi::xml_document made;
    pugi::xml_node f = made.append_child((m_prefix + "fill").c_str());
    pugi::xml_node pattern = f.append_child((m_prefix + "patternFill").c_str());
    pattern.append_attribute("patternType") = "solid";
    pattern.append_child((m_prefix + "fgColor").c_str()).append_attribute("rgb") = argb(color).c_str();
    pattern.append_child((m_prefix + "bgColor").c_str()).append_attribute("indexed") = 64;
    const std::string key = saveXml(made).toStdString();
    const auto known = m_fills.find(key);
    if (known != m_fills.end())
        return known->second;
    pugi::xml_node fills = section("fills");
    fills.append_copy(f);
    return m_fills[key] = recount(fills, "fill") - 1;
}

int StylesPatch::borderId(const CellStyle &style)
{
    // Indexed by the numeric value of CellBorder::Style, so the names must stay in the order of
    // that enumeration, and a style added there needs its name at the same position here.
    static const char *const names[] = {"none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
                                        "mediumDashed"};
    if (style.top.style == CellBorder::Style::None && style.bottom.style == CellBorder::Style::None &&
        style.left.style == CellBorder::Style::None && style.right.style == CellBorder::Style::None)
        return 0;
    pugi::xml_document made;
    pugi::xml_node b = made.append_child((m_prefix + "border").c_str());
    // The sides are written in schema order, not in the order a caller might set them. One without
    // a line still gets its empty element.
    for (const auto &[side, border] : {std::pair{"left", &style.left}, std::pair{"right", &style.right},
                                       std::pair{"top", &style.top}, std::pair{"bottom", &style.bottom}}) {
        pugi::xml_node s = b.append_child((m_prefix + side).c_str());
        if (border->style == CellBorder::Style::None)
            continue;
        s.append_attribute("style") = names[int(border->style)];
        setColor(s, border->color);
    }
    b.append_child((m_prefix + "diagonal").c_str());
    const std::string key = saveXml(made).toStdString();
    const auto known = m_borders.find(key);
    if (known != m_borders.end())
        return known->second;
    pugi::xml_node borders = section("borders");
    borders.append_copy(b);
    return m_borders[key] = recount(borders, "border") - 1;
}

QByteArray StylesPatch::bytes() const
{
    return saveXml(m_doc);
}
