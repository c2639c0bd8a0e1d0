#pragma once

// The kinds whose pages are not yet held to the whole of the page checks,
// shared by every test that reads pages by kind.

#include "PageOverlaps.h"

#include <set>
#include <string>

namespace pageoverlaps {

// Layouts not yet held to the whole of the checks, each with what is left
// to mend: their rules are read against the texts' boxes (a rule on the
// edge of a text's own box may touch its glyphs), or their figures may
// stand close to the next one. Every other kind is held to all of it.
inline const std::set<std::string> kRulesOnTextBoxes = {
};
inline const std::set<std::string> kFiguresMayTouch = {
};

// How the rules of a kind's pages are read against its texts.
inline RuleReach ruleReachOf(const std::string &kind)
{
    return kRulesOnTextBoxes.count(kind) ? RuleReach::TextBox : RuleReach::Glyphs;
}

} // namespace pageoverlaps
