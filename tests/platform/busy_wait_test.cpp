#include "platform/busy_wait.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "support/scripted_user.h"

namespace {

using namespace std::chrono_literals;

// While the work runs the event loop goes on (a timer fires), the cursor says the program is busy,
// and a click on a button is dropped, not kept for later.
TEST(RunWhileBusy, TheWindowsGoOnButShowBusyAndTakeNoClicks) {
  QPushButton button("Print");
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&clicks] { ++clicks; });

  auto release = std::make_shared<std::atomic<bool>>(false);
  bool busyShown = false;
  QTimer::singleShot(0, [&] {
    busyShown = QApplication::overrideCursor() &&
                QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    testing_support::PostClick(&button);
    QTimer::singleShot(20, [release] { release->store(true); });
  });
  const bool finished = vb::RunWhileBusy(
      [release] {
        while (!release->load()) std::this_thread::sleep_for(1ms);
      },
      10s);
  QCoreApplication::processEvents();

  EXPECT_TRUE(finished);
  EXPECT_TRUE(busyShown);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Afterwards clicks count again.
  testing_support::PostClick(&button);
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);
}

// Work that outlasts the limit is left to finish on its own; the caller goes on.
TEST(RunWhileBusy, WorkPastTheLimitIsLeftBehind) {
  auto release = std::make_shared<std::atomic<bool>>(false);
  auto done = std::make_shared<std::atomic<bool>>(false);
  EXPECT_FALSE(vb::RunWhileBusy(
      [release, done] {
        while (!release->load()) std::this_thread::sleep_for(1ms);
        done->store(true);
      },
      30ms));
  EXPECT_FALSE(done->load());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  release->store(true);
  while (!done->load()) std::this_thread::sleep_for(1ms);
}

}  // namespace
