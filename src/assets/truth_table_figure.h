#pragma once

// The two figures of a truth-table problem: the table of the eight cases of p, q and r whose row
// s is still to be filled in, and the box that explains the four connective symbols. They draw on
// any picture box in a scale of their own, so the problem screen and the stored truth-table card
// show the same figures. The caller places and clears the box first and shows it afterwards.

#include <string>

namespace vb {
class PictureBox;
}

// The letters of the cases 1..8 in the rows p, q and r of the table ("T" or "F").
inline const std::string kTruthCasesP = "TTTTFFFF";
inline const std::string kTruthCasesQ = "TTFFTTFF";
inline const std::string kTruthCasesR = "TFTFTFTF";

// Texts are reported to the text tap (text_tap.h) as figure-box texts with tapIndex.
void DrawTruthTableFigure(vb::PictureBox& box, int tapIndex);
void DrawSymbolLegend(vb::PictureBox& box, int tapIndex);
