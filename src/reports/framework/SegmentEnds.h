#pragma once

#include <QString>

// The lower end of a score segment of the quality tables (the overview, its
// tracking, the evaluations): its start in points, or in percent of the
// subject's full mark `maxs`; a bottom segment ("…以下") takes everything
// below the segment above it (kBottomBand).
float segmentLowerEnd(const QString &startText, bool bottom, bool inPoints, float maxs);
