/*
 * Tests SetupExplanationWindow's five layouts and its reset for an unknown one, along with wheel
 * and keyboard scrolling through the bar. It also covers the cursor's conversion between cells and
 * pixels, DrawExpBar and HideExplanationWindow. In the scrolling layouts 2 and 3 the content box
 * is (lines + 1) * 25 pixels tall inside a frame 20 pixels from the left. The bar's maximum is
 * that height less the frame's, its arrow step is 75, its page is the frame's height less 75, and
 * its value is how far the box's top is moved up. The keyboard walk uses ScriptedUser to act while
 * WaitForProceed waits.
 */
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/explanation_fixture.h"
#include "engine/contract.h"
#include "engine/zel_routines.h"
#include "platform/controls.h"
#include "platform/wait.h"
#include "support/focus_ring.h"
#include "support/scripted_user.h"

using namespace explanation_testing;
using namespace testing_support;
using Kind = vb::DrawOp::Kind;

namespace {

struct Rect {
  double left, top, width, height;
  bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}

// Left, top, width and height as the vb helpers report them.
Rect RectOf(const QWidget* w) { return {vb::LeftOf(w), vb::TopOf(w), vb::WidthOf(w), vb::HeightOf(w)}; }

class ExplanationWindow : public ExplanationTest {
 protected:
  double BarWidth() { return vb::WidthOf(Z().vScrollExpWindow); }
  QScrollBar& Bar() { return *Z().vScrollExpWindow; }
};

TEST_F(ExplanationWindow, Layout2ScrollsATallContentBoxBesideTheBar) {
  Z().picExpWindowHeading->hide();
  SetExpCursor(9, 9);
  SetupExplanationWindow(2, 30, 4);
  const double w = BarWidth();
  // Everything below assumes a 17-pixel bar: the frame and content box are narrowed by it, and the
  // bar sits at 20 + 632 - 17.
  ASSERT_EQ(w, 17);
  EXPECT_EQ(RectOf(Z().picExpWindowMain), (Rect{20, 45, 632 - w, 520}));
  // Thirty lines make a (30 + 1) * 25 = 775-pixel box, so the bar runs to 775 - 520 = 255.
  EXPECT_EQ(RectOf(Z().picExpWindowScrolling), (Rect{0, 0, 632 - w, 775}));
  EXPECT_EQ(RectOf(&Bar()), (Rect{652 - w, 45, w, 520}));
  EXPECT_EQ(Bar().maximum(), 255);
  EXPECT_EQ(Bar().pageStep(), 520 - 75);
  EXPECT_EQ(Bar().singleStep(), 75);  // three lines
  EXPECT_EQ(Bar().value(), 0);
  EXPECT_FALSE(Z().picExpWindowMain->isHidden());
  EXPECT_FALSE(Z().picExpWindowScrolling->isHidden());
  EXPECT_FALSE(Bar().isHidden());
  EXPECT_TRUE(Z().picExpWindowHeading->isHidden());
  // Laying out puts the cursor back on row 2, column 1 and sets the box's font, whatever came
  // before.
  EXPECT_EQ(gExpX, 8);
  EXPECT_EQ(gExpY, 29);
  EXPECT_EQ(gExpDefaultColor, 0);
  EXPECT_EQ(Content().FontName(), "Courier New");
  EXPECT_EQ(Content().FontSize(), 20);
  EXPECT_TRUE(Content().FontBold());
  EXPECT_FALSE(Content().Font().italic());

  // The bar's value is how far the content is scrolled up; a new layout starts at the top.
  Bar().setValue(Bar().maximum());
  EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), -255);
  SetupExplanationWindow(2, 45, 4);
  EXPECT_EQ(Bar().value(), 0);
  EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), 0);
  // Forty-five lines: (45 + 1) * 25 - 520 = 630.
  EXPECT_EQ(Bar().maximum(), 46 * 25 - 520);
}

TEST_F(ExplanationWindow, Layout3PutsTheHeadingAboveTheFrameAndTheBar) {
  SetupExplanationWindow(3, 52, 4);
  const double w = BarWidth();
  // A four-line heading is 4 * 25 + 8 = 108 tall; the frame starts below it and loses that height:
  // 45 + 108 = 153, 520 - 108 = 412.
  EXPECT_EQ(RectOf(Z().picExpWindowHeading), (Rect{20, 45, 632, 108}));
  EXPECT_FALSE(Z().picExpWindowHeading->isHidden());
  EXPECT_EQ(Z().picExpWindowHeading->FontName(), "Courier New");
  EXPECT_EQ(RectOf(Z().picExpWindowMain), (Rect{20, 153, 632 - w, 412}));
  EXPECT_EQ(RectOf(Z().picExpWindowScrolling), (Rect{0, 0, 632 - w, 1325}));
  EXPECT_EQ(RectOf(&Bar()), (Rect{652 - w, 153, w, 412}));
  // (52 + 1) * 25 = 1325, less 412, gives 913.
  EXPECT_EQ(Bar().maximum(), 913);
  EXPECT_EQ(Bar().pageStep(), 412 - 75);
}

TEST_F(ExplanationWindow, Layouts1And5HaveNoScrollBar) {
  Z().picExpWindowHeading->show();
  Bar().show();
  SetupExplanationWindow(1, 60, 9);
  EXPECT_EQ(RectOf(Z().picExpWindowMain), (Rect{20, 45, 632, 520}));
  EXPECT_EQ(RectOf(Z().picExpWindowScrolling), (Rect{0, 0, 632, 520}));
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_FALSE(Z().picExpWindowHeading->isHidden());  // layout 1 leaves the heading as it was

  SetupExplanationWindow(5, 60, 2);
  // A two-line heading is 2 * 25 + 8 = 58, leaving the frame 520 - 58 = 462.
  EXPECT_EQ(RectOf(Z().picExpWindowHeading), (Rect{20, 45, 632, 58}));
  EXPECT_EQ(RectOf(Z().picExpWindowMain), (Rect{20, 103, 632, 462}));
  EXPECT_EQ(RectOf(Z().picExpWindowScrolling), (Rect{0, 0, 632, 462}));
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_EQ(gExpX, 8);
  EXPECT_EQ(gExpY, 29);
}

TEST_F(ExplanationWindow, Layout4HasNoContentBoxAndKeepsTheCursor) {
  Z().cmdExpNavigate[1]->show();
  Z().cmdExpNavigate[2]->show();
  Content().ForeColor = 0xFF;
  SetExpCursor(7, 12);
  SetupExplanationWindow(4, 30, 4);
  EXPECT_EQ(RectOf(Z().picExpWindowMain), (Rect{20, 45, 632, 520}));
  EXPECT_FALSE(Z().picExpWindowMain->isHidden());
  EXPECT_TRUE(Z().picExpWindowScrolling->isHidden());
  EXPECT_TRUE(Bar().isHidden());
  EXPECT_TRUE(Z().cmdExpNavigate[1]->isHidden());
  EXPECT_TRUE(Z().cmdExpNavigate[2]->isHidden());
  // The cursor stays on row 7, column 12: 8 + 16 * 11 and 4 + 25 * 6.
  EXPECT_EQ(gExpX, 8 + 16 * 11);
  EXPECT_EQ(gExpY, 4 + 25 * 6);
  EXPECT_EQ(gExpDefaultColor, 0xFF);  // read from the hidden content box
}

TEST_F(ExplanationWindow, AnUnknownLayoutOnlyResetsCursorAndMetrics) {
  const Rect frame = RectOf(Z().picExpWindowMain);
  Z().picExpWindowMain->hide();
  gExpCharWidth = gExpLineHeight = gExpLeftMargin = 0;
  SetExpCursor(7, 12);
  SetupExplanationWindow(7, 30, 4);
  EXPECT_TRUE(Z().picExpWindowMain->isHidden());
  // An unknown layout moves and shows nothing. It only puts the cursor on row 2, column 1 and
  // restores the 16, 25 and 8 pixel metrics zeroed above.
  EXPECT_EQ(RectOf(Z().picExpWindowMain), frame);
  EXPECT_EQ(gExpX, 8);
  EXPECT_EQ(gExpY, 29);
  EXPECT_EQ(gExpCharWidth, 16);
  EXPECT_EQ(gExpLineHeight, 25);
  EXPECT_EQ(gExpLeftMargin, 8);
}

// Whether a turn of the wheel (in eighths of a degree, 120 a notch, negative downwards) over the
// widget was taken.
bool TurnWheel(QWidget* over, int delta) {
  // The event goes to the widget's centre with no buttons or modifiers; acceptance says whether
  // the widget used it.
  const QPointF at(over->width() / 2.0, over->height() / 2.0);
  QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(over, &e);
  return e.isAccepted();
}

TEST_F(ExplanationWindow, TheWheelOverTheTextAndTheArrowsMoveAboutThreeLines) {
  SetupExplanationWindow(3, 52, 4);  // scrolls 0 to 913
  Z().picGraphExp->show();
  // One notch moves wheelScrollLines lines of 25 pixels, whatever that platform setting is.
  const int notch = QApplication::wheelScrollLines() * 25;
  const struct {
    const char* what;
    QWidget* over;
    int delta;
    int moved;
  } rows[] = {
      {"a notch down over the text", Z().picExpWindowScrolling, -120, notch},
      {"over a figure in the text", Z().picGraphExp, -120, notch},
      {"over the frame", Z().picExpWindowMain, -120, notch},
      {"over the heading", Z().picExpWindowHeading, -120, notch},
      {"over the bar", Z().vScrollExpWindow, -120, notch},
      {"a notch up", Z().picExpWindowScrolling, 120, -notch},
      {"half a notch", Z().picExpWindowScrolling, -60, notch / 2},
      {"the other half", Z().picExpWindowScrolling, -60, notch - notch / 2},
  };
  // Each row checks the move against the value just before it and that the box's top follows the
  // bar; the two half notches add up to one, the second taking what the first left.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const int before = Bar().value();
    EXPECT_TRUE(TurnWheel(r.over, r.delta));
    EXPECT_EQ(Bar().value() - before, r.moved);
    EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), -Bar().value());
  }

  // The ends hold; the arrows move three lines, a page the frame's height less three lines.
  TurnWheel(Z().picExpWindowScrolling, -120 * 100);
  EXPECT_EQ(Bar().value(), 913);
  TurnWheel(Z().picExpWindowScrolling, 120 * 100);
  EXPECT_EQ(Bar().value(), 0);
  Bar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Bar().value(), 75);
  Bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Bar().value(), 75 + 337);

  // Without a scroll bar the wheel has nothing to move.
  SetupExplanationWindow(1, 30, 4);
  // Layout 1 hides the bar, so the turn is not accepted and the value is unchanged.
  EXPECT_FALSE(TurnWheel(Z().picExpWindowScrolling, -120));
  EXPECT_EQ(Bar().value(), 75 + 337);
}

// A page moves by what the frame shows less one arrow step, so the last three lines of a page
// are the first three of the next.
TEST_F(ExplanationWindow, APageIsTheVisibleHeightLessOneArrowStep) {
  const struct {
    int layout, contentLines, headingLines;
    int visible;
  } rows[] = {{2, 30, 4, 520}, {2, 74, 4, 520}, {3, 52, 4, 412}, {3, 40, 2, 462}};
  // For 74 lines a page is 445; in the first row the maximum, 255, is reached before a whole page.
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "layout " << r.layout << ", " << r.contentLines << ", "
                                      << r.headingLines);
    SetupExplanationWindow(r.layout, r.contentLines, r.headingLines);
    ASSERT_EQ(Z().picExpWindowMain->height(), r.visible);
    EXPECT_EQ(Bar().pageStep(), r.visible - Bar().singleStep());
    Bar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(Bar().value(), std::min(Bar().maximum(), r.visible - 75));
  }
}

// The wheel turned where a person points: over the deepest widget at `at` (pixels of the window's
// client area).
bool TurnWheelAt(QWidget* client, QPoint at, int delta) {
  // childAt gives the deepest child at that point; with none, the turn counts as not taken.
  QWidget* over = client->childAt(at);
  if (!over) return false;
  const QPointF local = over->mapFrom(client, QPointF(at));
  QWheelEvent e(local, over->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(over, &e);
  return e.isAccepted();
}

TEST_F(ExplanationWindow, TheWheelOverTheExplanationTitleScrollsTheText) {
  Z().Show();  // laid out as the user sees it
  PrintExplanationHeading(5);
  QPoint title;
  for (const vb::DrawOp& op : Z().pnlLesson->DrawLog())
    if (op.text == "EXPLANATION: PROBLEM TYPE 5") title = op.px.center().toPoint();
  ASSERT_NE(title, QPoint());
  const int border = Z().pnlLesson->BorderPixels();
  // The border width is added to each coordinate before the point is mapped into the client area.
  const QPoint at = Z().pnlLesson->mapTo(Z().Client(), title + QPoint(border, border));
  const int notch = QApplication::wheelScrollLines() * 25;
  for (const int layout : {2, 3}) {
    SCOPED_TRACE(layout);
    SetupExplanationWindow(layout, 52, 4);
    EXPECT_TRUE(TurnWheelAt(Z().Client(), at, -120));
    EXPECT_EQ(Bar().value(), notch);
    EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), -notch);
  }
  // Nothing to scroll: the title takes no turn of the wheel.
  SetupExplanationWindow(1, 30, 4);
  // Layout 1 has no bar, so the wheel over the title is not taken.
  EXPECT_FALSE(TurnWheelAt(Z().Client(), at, -120));
}

TEST_F(ExplanationWindow, ContentShorterThanTheFrameHasNothingToScroll) {
  SetupExplanationWindow(2, 10, 4);  // 275 pixels in a 520-pixel frame
  EXPECT_EQ(Bar().minimum(), 0);
  EXPECT_EQ(Bar().maximum(), 0);
  EXPECT_EQ(Bar().value(), 0);
  // With a maximum of 0 the bar keeps its value at 0, and the box stays at the top.
  Bar().setValue(100);
  EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), 0);

  SetupExplanationWindow(3, 14, 4);  // 375 pixels in a 412-pixel frame
  EXPECT_EQ(Bar().maximum(), 0);
}

TEST_F(ExplanationWindow, HidingHidesEveryPartAndWhitensTheFigureBox) {
  SetupExplanationWindow(3, 40, 4);
  Z().picGraphExp->show();
  Z().picGraphExp->SetBackColor(0xC0C0C0);
  HideExplanationWindow();
  for (QWidget* w : {static_cast<QWidget*>(Z().picExpWindowMain), static_cast<QWidget*>(Z().picExpWindowScrolling),
                     static_cast<QWidget*>(Z().picExpWindowHeading), static_cast<QWidget*>(&Bar()),
                     static_cast<QWidget*>(Z().picGraphExp)})
    EXPECT_TRUE(w->isHidden());
  // Hiding also sets the figure box's background to white.
  EXPECT_EQ(Z().picGraphExp->BackColor(), 0xFFFFFF);
}

TEST(ExplanationCursor, GridCellsToPixelsRoundHalfToEven) {
  struct Case {
    double row, col;
    int x, y;
  };
  // x = 8 + 16 * (col - 1), y = 4 + 25 * (row - 1). Column 26 gives 408, row 1.5 gives 16.5, which
  // rounds to 16, and row 0, column 0 gives (-8, -21).
  for (const Case& c : {Case{2, 1, 8, 29}, Case{1.5, 26, 408, 16}, Case{2, 1.5, 16, 29},
                        Case{1, 1, 8, 4}, Case{0, 0, -8, -21}}) {
    SetExpCursor(c.row, c.col);
    EXPECT_EQ(gExpX, c.x) << c.row << ", " << c.col;
    EXPECT_EQ(gExpY, c.y) << c.row << ", " << c.col;
  }
  SetExpCursor(3, 4);
  // GetExpRowColumn turns gExpX and gExpY back into gExpColumn and gExpRow.
  GetExpRowColumn();
  EXPECT_EQ(gExpColumn, 4);
  EXPECT_EQ(gExpRow, 3);
  gExpX = 16;  // half a cell on
  gExpY = 16;
  GetExpRowColumn();
  EXPECT_FLOAT_EQ(gExpColumn, 1.5f);
  // (16 - 8) / 16 + 1 = 1.5 and (16 - 4) / 25 + 1 = 1.48.
  EXPECT_FLOAT_EQ(gExpRow, 1.48f);
}

TEST_F(ExplanationWindow, ABarRunsFromTheMiddleOfItsRowAcrossWholeColumns) {
  SetExpCursor(3, 3);
  DrawExpBar(5, 2, 4, 0xFF, 2);
  ASSERT_EQ(Content().DrawLog().size(), 1u);
  const vb::DrawOp& op = Content().DrawLog()[0];
  EXPECT_EQ(op.kind, Kind::FilledBox);
  // Column 2 starts at 8 + 16 = 24 and column 4 ends at 8 + 16 * 4 = 72; row 5 is at 104, and its
  // middle is 104 + 12.5 = 116.5.
  EXPECT_EQ(op.x1, 24);
  EXPECT_EQ(op.y1, 116.5);
  EXPECT_EQ(op.x2, 72);
  EXPECT_EQ(op.y2, 117.5);
  EXPECT_EQ(op.color, 0xFF);
  EXPECT_EQ(gExpX, 40);
  // The bar leaves the cursor where SetExpCursor(3, 3) put it.
  EXPECT_EQ(gExpY, 54);
}

}  // namespace

// On the scroll bar the keys move the text as on any scroll bar: the arrows by an arrow step,
// Page Up/Down by a page, Home/End (with Ctrl too) to the ends.
TEST_F(ExplanationWindow, OnTheBarTheKeysScrollByStepsPagesAndToTheEnds) {
  Z().Show();
  vb::DoEvents();
  SetupExplanationWindow(3, 52, 4);  // scrolls 0 to 913, arrow step 75, page 337
  Bar().setFocus(Qt::TabFocusReason);
  // The key clicks below reach the bar only if it holds the focus.
  ASSERT_EQ(QApplication::focusWidget(), &Bar());
  const struct {
    const char* what;
    int from;
    int key;
    Qt::KeyboardModifiers modifiers;
    int to;
  } rows[] = {
      {"Down", 0, Qt::Key_Down, Qt::NoModifier, 75},
      {"Up", 150, Qt::Key_Up, Qt::NoModifier, 75},
      {"Right", 0, Qt::Key_Right, Qt::NoModifier, 75},
      {"Left", 150, Qt::Key_Left, Qt::NoModifier, 75},
      {"Page Down", 0, Qt::Key_PageDown, Qt::NoModifier, 337},
      {"Page Up", 400, Qt::Key_PageUp, Qt::NoModifier, 63},
      {"End", 0, Qt::Key_End, Qt::NoModifier, 913},
      {"Ctrl+End", 100, Qt::Key_End, Qt::ControlModifier, 913},
      {"Home", 500, Qt::Key_Home, Qt::NoModifier, 0},
      {"Ctrl+Home", 500, Qt::Key_Home, Qt::ControlModifier, 0},
      {"Page Down near the end", 800, Qt::Key_PageDown, Qt::NoModifier, 913},
      {"Down at the end", 913, Qt::Key_Down, Qt::NoModifier, 913},
      {"Up at the top", 0, Qt::Key_Up, Qt::NoModifier, 0},
  };
  // Each row starts from its own value, so no row depends on another; Page Up from 400 moves by
  // 337 to 63.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    Bar().setValue(r.from);
    QTest::keyClick(&Bar(), static_cast<Qt::Key>(r.key), r.modifiers);
    EXPECT_EQ(Bar().value(), r.to);
    // Key scrolling moves the content box the same way as the wheel.
    EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), -r.to);
  }
}

// The walk of a student without a mouse: Tab from "Click to Proceed" to the bar (ringed, with
// the ring on "Click to Proceed" too, since Enter still presses it), Page Down to the last line,
// Shift+Tab back, Tab again and Enter to go on.
TEST_F(ExplanationWindow, AKeyboardAloneReadsTheWholeExplanationAndGoesOn) {
  Z().Show();
  vb::DoEvents();
  SetupExplanationWindow(2, 74, 4);  // 1875 pixels of text in a 520-pixel frame
  const int last = Bar().maximum();
  // (74 + 1) * 25 - 520 = 1355.
  ASSERT_EQ(last, 1355);
  std::vector<int> pages;
  ScriptedUser user;
  user.Then("read with the keyboard, then go on", [&] {
    QPushButton* proceed = Z().cmdProceed;
    // The step does nothing and returns false until Click to Proceed is visible and the window
    // active.
    if (!proceed->isVisible() || !Z().isActiveWindow()) return false;
    EXPECT_EQ(QApplication::focusWidget(), proceed);
    QTest::keyClick(proceed, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Bar());
    EXPECT_NE(FocusRingColour(&Bar()), std::nullopt);
    EXPECT_NE(FocusRingColour(proceed), std::nullopt);
    // Up to ten pages, stopping once the last line is reached.
    for (int i = 0; i < 10 && Bar().value() < last; ++i) {
      QTest::keyClick(&Bar(), Qt::Key_PageDown);
      pages.push_back(Bar().value());
    }
    QTest::keyClick(&Bar(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), proceed);
    QTest::keyClick(proceed, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Bar());
    // Enter on the bar presses Click to Proceed, which lets WaitForProceed return.
    QTest::keyClick(&Bar(), Qt::Key_Return);
    return true;
  });
  user.Then("the wait has ended", [] { return false; });  // else give up soon
  user.patienceMs = 2000;
  user.Start();
  WaitForProceed();
  // Only the step that never succeeds is left, so the first ran to its end.
  EXPECT_EQ(user.Remaining(), 1u);
  EXPECT_EQ(gResponse.str(), "1");
  // Pages of 520 - 75 = 445 give 445, 890 and 1335, then stop at the maximum, 1355.
  EXPECT_EQ(pages, (std::vector<int>{445, 890, 1335, 1355}));
  EXPECT_EQ(vb::TopOf(Z().picExpWindowScrolling), -1355);
}
