#include "platform/row_list.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>

#include "platform/controls.h"

namespace vb {

namespace {

// The cursor is drawn only on a picked row.
class PickedCursorOnly : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->state & QStyle::State_Selected)) option->state &= ~QStyle::State_HasFocus;
  }
};

}  // namespace

int TextRowHeight(const QAbstractItemView& view, const QStyleOptionViewItem& option) {
  // Asked of a row of its own, so that an empty list knows it too.
  QStringListModel probe({QStringLiteral("X")});
  return std::max(1, view.itemDelegate()->sizeHint(option, probe.index(0)).height());
}

RowList::RowList(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  setTextElideMode(Qt::ElideNone);
  setItemDelegate(new PickedCursorOnly(this));
}

void RowList::SetRoomBelow(double twips) {
  room_ = static_cast<int>(std::lround(twips / kTwipsPerPixel));
  Fit();
}

int RowList::RowHeight() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  return TextRowHeight(*this, option) + spacing();
}

void RowList::Fit() {
  if (given_ < 0) return;
  // What the frame and a scroll bar across take, which no row can use.
  const QScrollBar* across = horizontalScrollBar();
  const int around = height() - contentsRect().height() +
                     (across && across->isVisibleTo(this) ? across->height() : 0);
  const int row = RowHeight();
  const double rows = static_cast<double>(given_ - around) / row;
  int whole = std::max(1, static_cast<int>(std::lround(rows)));
  if (whole * row + around > given_ + room_) whole = std::max(1, static_cast<int>(rows));
  fitted_ = whole * row + around;
  if (fitted_ == height()) return;
  fitting_ = true;
  resize(width(), fitted_);
  fitting_ = false;
}

void RowList::resizeEvent(QResizeEvent* e) {
  QListWidget::resizeEvent(e);
  // A height the form gives (not the one taken for whole rows) is the one to come near.
  if (fitting_ || e->size().height() == fitted_) return;
  given_ = e->size().height();
  Fit();
}

void RowList::changeEvent(QEvent* e) {
  QListWidget::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) Fit();
}

void RowList::keyPressEvent(QKeyEvent* e) {
  const bool arrow = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up;
  if (arrow && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
      selectedItems().isEmpty() && count() > 0) {
    setCurrentRow(currentRow() >= 0 ? currentRow() : 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(currentItem());
    e->accept();
    return;
  }
  QListWidget::keyPressEvent(e);
}

}  // namespace vb
