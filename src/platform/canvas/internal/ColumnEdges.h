#pragma once

#include <algorithm>
#include <vector>

// The edges the table exporters read a page's columns from.

// Edges closer than a point are one edge: the generators' arithmetic
// wobbles by fractions of a twip.
inline constexpr double kSnap = 20;

// The edges of values closer than kSnap taken as one; values is sorted on
// the way, a buffer its callers share, as fresh memory is dear.
inline std::vector<double> clusterEdges(std::vector<double> &values)
{
    // Texts of one row come together: repeats dropped first leave less to sort.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    std::sort(values.begin(), values.end());
    std::vector<double> edges;
    for (double v : values) {
        if (edges.empty() || v - edges.back() > kSnap)
            edges.push_back(v);
    }
    return edges;
}
