/*
 * Runs work on a thread of its own while the main thread keeps its event loop turning, with a wait
 * cursor and an event filter that drops user input, until the work ends or the deadline passes.
 * The worker and the caller share a Meeting through a shared_ptr, so it outlives a caller that
 * gives up. Without a Qt application the caller waits on the condition variable instead.
 */
#include "platform/busy_wait.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace vb {

namespace {

// Drops what the user types or clicks while the program is busy, and a window closed meanwhile
// from its title bar: the routine that waits may belong to it.
class InputSwallower : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        // A close the program sends itself passes through; only one the user starts is refused.
        if (!event->spontaneous()) return false;
        event->ignore();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }
};

// What the worker and the waiting caller share: the worker wakes the caller, if it still waits.
struct Meeting {
  std::mutex lock;
  std::condition_variable finished;
  bool done = false;
  // The caller's loop while it runs, null otherwise; it is set and cleared only under the lock.
  QEventLoop* waiting = nullptr;
};

int gBusyWaits = 0;  // on the main thread

}  // namespace

bool BusyWaiting() { return gBusyWaits > 0; }

bool RunWhileBusy(std::function<void()> work, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  return RunWhileBusy(std::move(work), [until] { return until; });
}

bool RunWhileBusy(std::function<void()> work,
                  std::function<std::chrono::steady_clock::time_point()> until) {
  using Clock = std::chrono::steady_clock;
  const auto left = [&until] {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(until() - Clock::now()));
  };
  auto meeting = std::make_shared<Meeting>();
  std::thread worker([work = std::move(work), meeting] {
    work();
    const std::lock_guard<std::mutex> hold(meeting->lock);
    meeting->done = true;
    meeting->finished.notify_all();
    // Queued, since the loop belongs to the main thread; while the lock is held the caller cannot
    // clear waiting, so the loop still exists.
    if (meeting->waiting) QMetaObject::invokeMethod(meeting->waiting, "quit", Qt::QueuedConnection);
  });

  if (QCoreApplication* app = QCoreApplication::instance()) {
    const bool gui = qobject_cast<QApplication*>(app) != nullptr;
    if (gui) QApplication::setOverrideCursor(Qt::WaitCursor);
    InputSwallower swallower;
    app->installEventFilter(&swallower);
    ++gBusyWaits;
    {
      QEventLoop loop;
      QTimer timer;
      timer.setSingleShot(true);
      // The deadline is asked again whenever the timer fires, so an until that has moved on
      // restarts the timer for what is left.
      QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (left().count() > 0)
          timer.start(left());
        else
          loop.quit();
      });
      timer.start(left());
      std::unique_lock<std::mutex> hold(meeting->lock);
      // Checked under the lock: a worker that finished earlier never saw waiting and posted no
      // quit, so exec would otherwise run until the deadline.
      if (!meeting->done) {
        meeting->waiting = &loop;
        hold.unlock();
        loop.exec();
        hold.lock();
        meeting->waiting = nullptr;
      }
    }
    --gBusyWaits;
    app->removeEventFilter(&swallower);
    if (gui) QApplication::restoreOverrideCursor();
  } else {
    std::unique_lock<std::mutex> hold(meeting->lock);
    while (!meeting->done && left().count() > 0)
      meeting->finished.wait_for(hold, left(), [&meeting] { return meeting->done; });
  }

  // Read again, since the loop may have ended on the deadline with the work still running.
  bool done = false;
  {
    const std::lock_guard<std::mutex> hold(meeting->lock);
    done = meeting->done;
  }
  if (done) {
    worker.join();
  } else {
    // Detached, not joined: the shared Meeting keeps what the late worker writes to alive.
    worker.detach();
  }
  return done;
}

}  // namespace vb
