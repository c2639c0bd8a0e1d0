#pragma once

#include "CanvasControls.h"

#include <QLineF>
#include <QRectF>
#include <algorithm>
#include <cmath>

// Geometry that the layout and the painter share. Values a generator got
// wrong (NaN, infinite, absurdly large) are brought into a range where the
// arithmetic stays exact and nothing takes long to draw.

inline constexpr double kMaxTwips = 1.0e8;

inline double finiteOr0(double v)
{
    if (!std::isfinite(v))
        return 0.0;
    return std::clamp(v, -kMaxTwips, kMaxTwips);
}

// The bottom edge of a control, for section growth; a negative height counts
// as none.
inline double controlBottom(const CanvasControl &c)
{
    switch (c.kind()) {
    case CanvasControlKind::Label:
    case CanvasControlKind::Field: {
        const auto &l = static_cast<const CanvasLabel &>(c);
        return finiteOr0(l.Top) + std::max(0.0, finiteOr0(l.Height));
    }
    case CanvasControlKind::Line: {
        const auto &l = static_cast<const CanvasLine &>(c);
        return std::max(finiteOr0(l.Y1), finiteOr0(l.Y2));
    }
    case CanvasControlKind::Shape: {
        const auto &s = static_cast<const CanvasShape &>(c);
        return finiteOr0(s.Top) + std::max(0.0, finiteOr0(s.Height));
    }
    }
    return 0.0;
}

// Clips a segment to a rectangle (Liang-Barsky); false when nothing is left.
inline bool clipLine(QLineF &line, const QRectF &box)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = line.dx(), dy = line.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - box.left(), box.right() - line.x1(), line.y1() - box.top(),
                         box.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF a = line.p1();
    line = QLineF(a.x() + t0 * dx, a.y() + t0 * dy, a.x() + t1 * dx, a.y() + t1 * dy);
    return true;
}
