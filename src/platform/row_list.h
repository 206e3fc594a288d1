#pragma once

// A list box of rows of text that looks as it is. It shows whole rows only: it is as high as the
// whole rows of its font that come nearest the height the form gives it, growing no further than
// the room the form leaves below it (so it reaches no control there), and again whenever its font
// or style changes. And no row looks picked that is not: Qt puts the list's cursor on the first
// row, unpicked, when the list gets the focus, and some styles draw the cursor as a light fill;
// here it is drawn only on a picked row, and with nothing picked the first arrow key picks the row
// the cursor is on (the first) instead of stepping past it.

#include <QListWidget>

class QStyleOptionViewItem;

namespace vb {

class RowList : public QListWidget {
 public:
  explicit RowList(QWidget* parent = nullptr);

  // The twips the list may grow past the height it is given.
  void SetRoomBelow(double twips);
  // The height of one row in the list's font.
  int RowHeight() const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void Fit();

  int given_ = -1;   // the height the form gave it
  int fitted_ = -1;  // the height it took for whole rows
  int room_ = 0;
  bool fitting_ = false;
};

// The height of one row of text in `view`, as its delegate draws it, with the view's item options
// (which a view gives with initViewItemOption): the same for every row of one font, and known
// before there are any rows.
int TextRowHeight(const QAbstractItemView& view, const QStyleOptionViewItem& option);

}  // namespace vb
