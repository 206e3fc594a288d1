#pragma once

// Work of the program's one thread that can take a while (reading and sorting a large file,
// printing a long report). Once shown, a modal window says what is being done and how far it is,
// and the work's steps keep every window drawn by processing the pending events a few dozen times
// a second; the window has no way to be closed by the user, so nothing is clicked or typed into
// a screen that is still being made.

#include <QElapsedTimer>

#include <memory>
#include <string>

class QProgressDialog;

namespace vb {

class ModalScope;

class LongWork {
 public:
  LongWork();
  ~LongWork();
  LongWork(const LongWork&) = delete;
  LongWork& operator=(const LongWork&) = delete;

  // Shows the window, or changes what it says: `text` (program bytes), with a bar from 0 to
  // `total`, or a bar that only moves for a total of 0 (not known yet).
  void Show(const std::string& text, long long total = 0);
  bool Shown() const { return dialog_ != nullptr; }
  // Where the work stands, 0 to total. Does nothing before Show; cheap enough to be called every
  // few thousand records.
  void Step(long long done);
  void Close();

 private:
  void Pump();

  std::unique_ptr<QProgressDialog> dialog_;
  std::unique_ptr<ModalScope> scope_;
  QElapsedTimer sincePump_;
  long long total_ = 0;
};

}  // namespace vb
