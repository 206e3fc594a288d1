#include "platform/line_list.h"

#include <QAbstractListModel>
#include <QEvent>

#include "platform/cp1252.h"
#include "platform/row_list.h"

namespace vb {

class LineList::Lines : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  void Set(int count, std::function<std::string(int)> lineAt) {
    beginResetModel();
    count_ = count;
    lineAt_ = std::move(lineAt);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return Text(index.row());
  }
  QString Text(int row) const {
    return row >= 0 && row < count_ ? Cp1252ToQString(lineAt_(row)) : QString();
  }

 private:
  int count_ = 0;
  std::function<std::string(int)> lineAt_;
};

LineList::LineList(QWidget* parent) : QListView(parent), lines_(new Lines(this)) {
  // Every line is as high as the first: the list lays out a million lines without asking for them.
  setUniformItemSizes(true);
  setModel(lines_);
  // The strip below the last whole line is the list's own ground, not the window's.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void LineList::SetLines(int count, std::function<std::string(int row)> lineAt) {
  lines_->Set(count, std::move(lineAt));
  // A reset keeps the scroll bar where it was, over lines that are now others.
  scrollToTop();
  if (count > 0)
    selectionModel()->setCurrentIndex(lines_->index(0), QItemSelectionModel::ClearAndSelect);
}

int LineList::LineHeight() const {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  return TextRowHeight(*this, option) + spacing();
}

void LineList::FitWholeLines() {
  const int rest = contentsRect().height() % LineHeight();
  if (viewportMargins().bottom() != rest) setViewportMargins(0, 0, 0, rest);
}

void LineList::resizeEvent(QResizeEvent* e) {
  FitWholeLines();
  QListView::resizeEvent(e);
}

void LineList::changeEvent(QEvent* e) {
  QListView::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) FitWholeLines();
}

void LineList::Clear() { lines_->Set(0, nullptr); }

int LineList::count() const { return lines_->rowCount({}); }

QString LineList::Text(int row) const { return lines_->Text(row); }

}  // namespace vb
