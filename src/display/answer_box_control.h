#pragma once

// Shared by the answer-box routines: the box picAnswer(index) of the problem screen.

namespace vb {
class PictureBox;
}

// An index outside 1..5 stops the program.
vb::PictureBox& AnswerBoxControl(int index);
