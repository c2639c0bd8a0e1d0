#pragma once

#include "CanvasControls.h"

#include <QString>
#include <memory>
#include <vector>

// A band of the report: its controls and its height in twips. The page
// header and footer print on every page; the detail prints once, or once per
// bound row.
class CanvasSection {
public:
    explicit CanvasSection(const QString &name) : m_name(name) {}
    CanvasSection(const CanvasSection &) = delete;
    CanvasSection &operator=(const CanvasSection &) = delete;

    const QString &name() const { return m_name; }

    double Height = 0;
    // Page columns of the detail: the canvas repeats the first column's
    // layout across the print width.
    int ColumnCount = 1;
    // An unbound detail longer than one page: where each further page starts
    // (twips from the detail's top, ascending). A control prints on the page
    // its top falls on, moved up by that page's start; the detail's height
    // then counts from the last start.
    std::vector<double> PageBreaks;

    CanvasLabel &addLabel(const QString &name = QString());
    CanvasField &addField(const QString &name = QString());
    CanvasLine &addLine(const QString &name = QString());
    CanvasShape &addShape(const QString &name = QString());

    // Looked up without regard to case; nullptr when absent or of another kind.
    // label() finds fields too, since a field is a label with a data source.
    CanvasControl *control(const QString &name) const;
    CanvasLabel *label(const QString &name) const;
    CanvasField *field(const QString &name) const;
    CanvasLine *line(const QString &name) const;
    CanvasShape *shape(const QString &name) const;

    int count() const { return int(m_controls.size()); }
    CanvasControl &at(int index) const { return *m_controls.at(size_t(index)); }
    const std::vector<std::unique_ptr<CanvasControl>> &controls() const { return m_controls; }
    void clear()
    {
        m_controls.clear();
        PageBreaks.clear();
    }

    // The height it prints at: its own, or more to hold its lowest visible
    // control.
    double grownHeight() const;

private:
    template <class T> T &add(const QString &name);

    QString m_name;
    std::vector<std::unique_ptr<CanvasControl>> m_controls;
};
