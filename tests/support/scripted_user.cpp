/*
 * Runs a ScriptedUser's steps one at a time from a single-shot timer and gives steps the means to
 * act by posting events. Then queues a step and Start arms the timer. RunStep either drops a
 * finished step and rearms at once, or rearms after kRetryMs and counts the wait against
 * patienceMs. Every mouse event takes its time stamp from one make-believe clock that only moves
 * forward by the gap each post asks for.
 */
#include "support/scripted_user.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

namespace {

constexpr int kRetryMs = 2;

// One make-believe clock for every posted click.
quint64 Clock(int afterMs) {
  // Shared by every click in the process and never reset: starting from 0, a click posted with
  // 1000 and then one with 80 get stamps 1000 and 1080.
  static quint64 clockMs = 0;
  clockMs += static_cast<quint64>(afterMs);
  return clockMs;
}

void PostMouse(QWidget* w, QPointF local, int afterMs, bool doubleClick) {
  const quint64 clockMs = Clock(afterMs);
  const QPointF global = w->mapToGlobal(local);
  const QEvent::Type press = doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress;
  // Press (or double click) and release carry the same time stamp; the release reports no button
  // still held.
  for (const QEvent::Type type : {press, QEvent::MouseButtonRelease}) {
    auto* e = new QMouseEvent(type, local, global, Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              Qt::NoModifier);
    e->setTimestamp(clockMs);
    QCoreApplication::postEvent(w, e);
  }
}

QPointF Middle(const QWidget* w) { return QPointF(w->width() / 2.0, w->height() / 2.0); }

}  // namespace

ScriptedUser::~ScriptedUser() { delete timer_; }

ScriptedUser& ScriptedUser::Then(std::string what, Step step) {
  steps_.push_back({std::move(what), std::move(step)});
  return *this;
}

ScriptedUser& ScriptedUser::ClickInModal(const QString& buttonText) {
  // The step is retried while no modal dialog is up or the button is missing, disabled or hidden.
  return Then("click \"" + buttonText.toStdString() + "\" in the modal dialog", [buttonText] {
    QWidget* modal = ActiveModal();
    if (!modal) return false;
    QAbstractButton* b = FindButton(modal, buttonText);
    if (!b || !b->isEnabled() || !b->isVisible()) return false;
    PostClick(b);
    return true;
  });
}

void ScriptedUser::Start() { Arm(0); }

void ScriptedUser::Arm(int delayMs) {
  if (!timer_) {
    timer_ = new QTimer;
    timer_->setSingleShot(true);
    // The timer is made on first use and reused; each start restarts it, so at most one run of
    // RunStep is pending.
    QObject::connect(timer_, &QTimer::timeout, [this] { RunStep(); });
  }
  timer_->start(delayMs);
}

void ScriptedUser::RunStep() {
  if (steps_.empty()) return;
  Entry& e = steps_.front();
  // A finished step resets the wait count, so patience applies to each step on its own.
  if (e.step()) {
    steps_.pop_front();
    waitedMs_ = 0;
    if (!steps_.empty()) Arm(0);
    return;
  }
  waitedMs_ += kRetryMs;
  if (waitedMs_ > patienceMs) {
    // The program's flow cannot be unwound from here: report and leave.
    std::fprintf(stderr, "Scripted user gave up waiting at step: %s\n", e.what.c_str());
    ADD_FAILURE() << "Scripted user gave up waiting at step: " << e.what;
    std::fflush(nullptr);
    // _Exit ends the process at once without destructors or exit handlers, so all output is
    // flushed just before.
    std::_Exit(1);
  }
  Arm(kRetryMs);
}

QWidget* ActiveModal() { return QApplication::activeModalWidget(); }

QAbstractButton* FindButton(QWidget* window, const QString& text) {
  if (!window) return nullptr;
  // Ampersands are removed and white space collapsed on both sides, so a button captioned "&OK"
  // matches "OK".
  const QString want = QString(text).remove('&').simplified();
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
    if (QString(b->text()).remove('&').simplified() == want) return b;
  }
  return nullptr;
}

void PostClick(QWidget* w, int afterMs) { PostClickAt(w, Middle(w), afterMs); }

void PostClickAt(QWidget* w, QPointF local, int afterMs) { PostMouse(w, local, afterMs, false); }

void PostSecondClickOfDoubleClick(QWidget* w) { PostMouse(w, Middle(w), kDoubleClickGapMs, true); }

void PostWindowClick(QWidget* w, int afterMs) {
  const auto time = static_cast<int>(Clock(afterMs));
  QWidget* top = w->window();
  // The point is given in the top window's coordinates, because the event goes to the window,
  // which passes it on to the widget under it.
  const QPointF local = w->mapTo(top, Middle(w));
  const QPointF global = w->mapToGlobal(Middle(w));
  QPointer<QWindow> window = top->windowHandle();
  // Queued, so that what the click opens runs from the event loop as it does for a person.
  QMetaObject::invokeMethod(
      qApp,
      [window, local, global, time] {
        // The window may be gone when the queued call runs, or closed by the press itself, so it
        // is checked before each event.
        if (!window) return;
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton,
                            QEvent::MouseButtonPress, Qt::NoModifier, time);
        if (!window) return;
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, time);
      },
      Qt::QueuedConnection);
}

void PostKey(QWidget* w, int key, const QString& text) {
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
  QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void PostTrigger(QAction* action) {
  QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

}  // namespace testing_support
