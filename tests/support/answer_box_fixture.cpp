/*
 * Sets up the real problem screen for answer-box tests and reads back what the boxes drew. SetUp
 * unloads any earlier frmZel, loads a fresh one, sets five choices and the box layout, shows the
 * boxes and clears the answer positions. TearDown drops the text tap, unloads the form, flushes
 * deferred deletes and zeroes the globals SetUp changed.
 */
#include "answer_box_fixture.h"

#include <QCoreApplication>

#include "display/answer_boxes.h"
#include "display/lesson_panel.h"
#include "display/text_tap.h"
#include "engine/frmZel.h"

namespace testing_support {

void AnswerBoxTest::SetUp() {
  RegisterProblemScreen();
  frmZel::UnloadIfLoaded();
  frmZel::Get();
  gStayOnLine = 0;
  gChoiceCount = 5;
  picAnswerSetParameters(2, 18, 1, 21, 0, 18, 45, 18);
  ShowAnswerBoxes();
  gAnswerX = {};
  gAnswerY = {};
}

void AnswerBoxTest::TearDown() {
  gTextTap = nullptr;
  frmZel::UnloadIfLoaded();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  gChoiceCount = 0;
  gAnswerTextYOffset = 0;
}

vb::PictureBox& AnswerBoxTest::Box(int index) { return *frmZel::Get().picAnswer[index]; }

// Keeps only the text operations of the box's draw log, in the order they were drawn.
std::vector<vb::DrawOp> AnswerBoxTest::TextOps(int index) {
  std::vector<vb::DrawOp> out;
  for (const vb::DrawOp& op : Box(index).DrawLog())
    if (op.kind == vb::DrawOp::Kind::Text) out.push_back(op);
  return out;
}

}  // namespace testing_support
