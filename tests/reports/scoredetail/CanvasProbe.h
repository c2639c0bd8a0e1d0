#pragma once

#include "platform/canvas/ReportCanvas.h"

#include <cmath>
#include <vector>

// The controls of one kind in a section, in the order they were added.
template <class T>
std::vector<const T *> controlsOf(const CanvasSection &s, CanvasControlKind kind)
{
    std::vector<const T *> out;
    for (const auto &c : s.controls())
        if (c->kind() == kind)
            out.push_back(static_cast<const T *>(c.get()));
    return out;
}

// The label at a place of a section, or null.
inline const CanvasLabel *labelAt(const CanvasSection &s, double left, double top)
{
    for (const CanvasLabel *l : controlsOf<CanvasLabel>(s, CanvasControlKind::Label))
        if (std::abs(l->Left - left) < 0.5 && std::abs(l->Top - top) < 0.5)
            return l;
    return nullptr;
}
