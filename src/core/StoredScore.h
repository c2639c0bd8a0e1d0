#pragma once

#include <optional>

class Statement;

// The score a text value of a result column holds, as hasScore and
// scoreValue read its text: none for empty or blanks. Plain digits with at
// most one point (nearly every score) are read from the stored bytes
// without making a text first. For the readers of many score rows.
std::optional<double> storedTextScore(const Statement &st, int column);
