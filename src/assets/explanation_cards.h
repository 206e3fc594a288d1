#pragma once

// The two stored explanation pictures that are lessons: the truth-table card (picExp 37, 580 x 1249
// pixels) and the number-base lesson (picExp 38, 580 x 1793). Each is drawn on a picture box in
// pixels, so tests can read what was written where from the box's draw log.

#include <QImage>

namespace vb {
class PictureBox;
}

namespace assets {

inline constexpr int kTruthTableCardWidth = 580, kTruthTableCardHeight = 1249;
inline constexpr int kNumberBaseLessonWidth = 580, kNumberBaseLessonHeight = 1793;

// card must be a borderless box of the card's size. Nothing is reported to the text tap.
void DrawTruthTableCard(vb::PictureBox& card);
void DrawNumberBaseLesson(vb::PictureBox& card);

QImage TruthTableCard();
QImage NumberBaseLesson();

}  // namespace assets
