/*
 * Keeps a band's controls in one owning list: additions go to its end, and the lookups scan it
 * from the front by name, the typed ones checking the kind before they cast.
 */
#include "CanvasSection.h"

#include "CanvasGeometry.h"

#include <algorithm>

template <class T> T &CanvasSection::add(const QString &name)
{
    auto control = std::make_unique<T>();
    control->Name = name;
    // Taken before the move empties control; it stays valid as the list grows, since only the
    // pointers move, until clear() destroys the control.
    T &ref = *control;
    m_controls.push_back(std::move(control));
    return ref;
}

CanvasLabel &CanvasSection::addLabel(const QString &name)
{
    return add<CanvasLabel>(name);
}

CanvasField &CanvasSection::addField(const QString &name)
{
    return add<CanvasField>(name);
}

CanvasLine &CanvasSection::addLine(const QString &name)
{
    return add<CanvasLine>(name);
}

CanvasShape &CanvasSection::addShape(const QString &name)
{
    return add<CanvasShape>(name);
}

CanvasControl *CanvasSection::control(const QString &name) const
{
    // Of controls sharing a name the first added wins, so a typed lookup gives nullptr when that
    // one is of another kind.
    for (const auto &c : m_controls) {
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    }
    return nullptr;
}

CanvasLabel *CanvasSection::label(const QString &name) const
{
    CanvasControl *c = control(name);
    return c && (c->kind() == CanvasControlKind::Label || c->kind() == CanvasControlKind::Field)
               ? static_cast<CanvasLabel *>(c)
               : nullptr;
}

CanvasField *CanvasSection::field(const QString &name) const
{
    CanvasControl *c = control(name);
    return c && c->kind() == CanvasControlKind::Field ? static_cast<CanvasField *>(c) : nullptr;
}

CanvasLine *CanvasSection::line(const QString &name) const
{
    CanvasControl *c = control(name);
    return c && c->kind() == CanvasControlKind::Line ? static_cast<CanvasLine *>(c) : nullptr;
}

CanvasShape *CanvasSection::shape(const QString &name) const
{
    CanvasControl *c = control(name);
    return c && c->kind() == CanvasControlKind::Shape ? static_cast<CanvasShape *>(c) : nullptr;
}

double CanvasSection::grownHeight() const
{
    double height = finiteOr0(Height);
    for (const auto &c : m_controls) {
        // With Height 300, a visible bottom at 420 gives 420, while a hidden control reaching 500
        // adds nothing.
        if (c->Visible)
            height = std::max(height, controlBottom(*c));
    }
    return std::max(0.0, height);
}
