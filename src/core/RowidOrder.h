#pragma once

#include <QtGlobal>
#include <algorithm>
#include <numeric>
#include <vector>

// Readers of many of an exam's rows take them in the engine's own order and
// put them in rowid order themselves: the exam's index holds the rows by
// class, and asking the engine for rowid order makes it copy every row into
// a sorter first.

// The positions of the rows in rowid order; empty when they are in it.
inline std::vector<size_t> rowidOrder(const std::vector<qint64> &rowids)
{
    if (std::is_sorted(rowids.begin(), rowids.end()))
        return {};
    std::vector<size_t> order(rowids.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rowids[a] < rowids[b]; });
    return order;
}

// The elements taken in the order given.
template <typename T> void reorder(std::vector<T> &v, const std::vector<size_t> &order)
{
    std::vector<T> out;
    out.reserve(v.size());
    for (size_t i : order)
        out.push_back(std::move(v[i]));
    v = std::move(out);
}
