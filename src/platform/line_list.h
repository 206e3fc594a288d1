#pragma once

// A list box of text lines that asks for a line only when it shows it: filling it with a million
// lines costs no more than filling it with ten, and it holds no copy of them. It shows whole lines
// only: what is left below the last whole line stays empty.

#include <QListView>

#include <functional>
#include <string>

namespace vb {

class LineList : public QListView {
  Q_OBJECT
 public:
  explicit LineList(QWidget* parent = nullptr);

  // Replaces the lines by `count` lines; lineAt(row) (0-based) gives a line as program bytes,
  // whenever the list needs it. The list keeps lineAt, and what it holds, until the next change.
  // The new list shows its first line at the top, current and selected.
  void SetLines(int count, std::function<std::string(int row)> lineAt);
  void Clear();
  int count() const;
  // A line as the list shows it.
  QString Text(int row) const;

  // Typing does not look for a line that starts with what is typed: that would make every line
  // of a long list, for a key pressed by chance.
  void keyboardSearch(const QString&) override {}

  // The height of one line in the list's font.
  int LineHeight() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void FitWholeLines();

  class Lines;
  Lines* lines_;
};

}  // namespace vb
