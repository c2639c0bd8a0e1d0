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
    "BothEnds",       // the 前N名 headings on their rules
    "DivisionTotals", // class captions filling their column
    "HeadTeacherEvaluationCross",
    "HeadTeacherEvaluationSegment",
    "QualityCross",
    "QualitySegment",
    "QualityTrackingCross",
    "QualityTrackingSegment", // likewise, at 50 classes
    "RoomListWithDesksInColumns", // headings filling their column
};
inline const std::set<std::string> kFiguresMayTouch = {
    "EducationOfficeTable", // band captions in columns narrower than a figure on B5 and 16K upright,
                            // broken inside a figure too
    "MultiExamTracking",
    "TwoExamTracking",
    "StandardScoreSheet",
    "LetterDetailSheet", // figures the canvas sets to their cell's width
    "RankBands",
    "SubjectRankBands",
    "TeacherEvaluation",
};

// How the rules of a kind's pages are read against its texts.
inline RuleReach ruleReachOf(const std::string &kind)
{
    return kRulesOnTextBoxes.count(kind) ? RuleReach::TextBox : RuleReach::Glyphs;
}

} // namespace pageoverlaps
