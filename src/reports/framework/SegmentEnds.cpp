/*
 * Turns a segment's start into points, so 45 percent of a 120-mark subject becomes 54.
 */
#include "SegmentEnds.h"

#include "StatsCounts.h"

float segmentLowerEnd(const QString &startText, bool bottom, bool inPoints, float maxs)
{
    if (bottom)
        return kBottomBand;
    if (inPoints)
        return startText.toFloat();
    return float(startText.toDouble() * double(maxs) / 100.0);
}
