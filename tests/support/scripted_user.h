#pragma once

// A scripted user: a list of steps, each run from a single-shot timer, so that it works while the
// program sits in a modal dialog or in a wait. A step looks at the screen and acts by *posting*
// events (never by calling into a modal loop itself); it returns false to be tried again a moment
// later (the window it wants is not up yet), true when it is done.

#include <QAbstractButton>
#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <string>

#include "support/hang_guard.h"

namespace testing_support {

class ScriptedUser {
 public:
  using Step = std::function<bool()>;

  ScriptedUser() = default;
  ~ScriptedUser();
  ScriptedUser(const ScriptedUser&) = delete;
  ScriptedUser& operator=(const ScriptedUser&) = delete;

  ScriptedUser& Then(std::string what, Step step);
  // Starts running the steps from the event loop (the program's flow then drives the loop).
  void Start();
  bool Finished() const { return steps_.empty(); }
  std::size_t Remaining() const { return steps_.size(); }

  // Common steps.
  ScriptedUser& ClickInModal(const QString& buttonText);  // a button of the active modal dialog

  // How long a step may wait for its window before the test fails, counted in its retries of a few
  // milliseconds each: a loaded machine, whose retries come further apart, waits longer rather than
  // failing sooner. A test whose last step waits for something that must not happen (a dialog
  // left open) sets a short one, so that a fault fails it without waiting the hang guard.
  int patienceMs = kHangGuardMs;

 private:
  void Arm(int delayMs);
  void RunStep();

  struct Entry {
    std::string what;
    Step step;
  };
  std::deque<Entry> steps_;
  QTimer* timer_ = nullptr;
  int waitedMs_ = 0;
};

// The modal dialog in front, if any.
QWidget* ActiveModal();
// The button with this caption (ampersands ignored) inside a window, or nullptr.
QAbstractButton* FindButton(QWidget* window, const QString& text);
// Clicks carry time stamps from a make-believe clock, so that the program's double-click guard
// sees what a person would do: by default a click comes a deliberate second after the one
// before; kDoubleClickGapMs after it, it is the second click of a double click.
constexpr int kDeliberateGapMs = 1000;
constexpr int kDoubleClickGapMs = 80;
// Posts a left click (press and release) in the middle of a widget, or at a point of it.
void PostClick(QWidget* w, int afterMs = kDeliberateGapMs);
void PostClickAt(QWidget* w, QPointF local, int afterMs = kDeliberateGapMs);
// The second click of a double click whose first click was the previous one, kDoubleClickGapMs
// later, as widgets get it: a double-click event in place of the press, then the release.
void PostSecondClickOfDoubleClick(QWidget* w);
// A click as the window system delivers it: to the window under the pointer, which gives the
// focus by the clicked control's focus policy and passes the click on to it; a second one within
// the double-click interval at the same place comes as a double click. Press and release are
// handled together, from the event loop.
void PostWindowClick(QWidget* w, int afterMs = kDeliberateGapMs);
// Posts a key press and release with this text to a widget.
void PostKey(QWidget* w, int key, const QString& text = {});
// Triggers a menu action through the event loop.
void PostTrigger(QAction* action);

}  // namespace testing_support
