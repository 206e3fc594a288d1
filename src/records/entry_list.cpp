#include "records/entry_list.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "platform/cp1252.h"

namespace {

constexpr int kEntryRole = Qt::UserRole + 1;
constexpr int kItemDataRole = Qt::UserRole + 2;

std::string EntryOf(const QListWidgetItem& item) {
  return item.data(kEntryRole).toByteArray().toStdString();
}

class EntryItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& other) const override {
    const std::string a = EntryOf(*this), b = EntryOf(other);
    const int c = Cp1252ToQString(a).compare(Cp1252ToQString(b), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  }
};

// Control codes from a damaged file would break the row into lines; show them as blanks.
QString Shown(const std::string& name) {
  std::string s = name;
  for (char& ch : s)
    if (static_cast<unsigned char>(ch) < 32) ch = ' ';
  return Cp1252ToQString(s);
}

// The list's cursor is drawn only on a picked entry. Qt puts the cursor on the first entry,
// unpicked, when the list gets the focus, and some styles draw it as a light fill: the entry would
// look picked while Login still asks for a pick. The first arrow key picks that entry (below).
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

EntryList::EntryList(QWidget* parent, int visibleChars)
    : QListWidget(parent), visibleChars_(visibleChars) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTextElideMode(Qt::ElideNone);
  setUniformItemSizes(true);
  setItemDelegate(new PickedCursorOnly(this));
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (HasSelection() && Click) Click();
  });
}

void EntryList::AddItem(const std::string& entry, int itemData) {
  auto* item = new EntryItem(Shown(entry.substr(0, static_cast<size_t>(visibleChars_))));
  item->setData(kEntryRole, QByteArray::fromStdString(entry));
  item->setData(kItemDataRole, itemData);
  addItem(item);
}

void EntryList::Clear() {
  const QSignalBlocker quiet(this);
  clear();
}

std::string EntryList::List(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? EntryOf(*it) : std::string();
}

bool EntryList::HasSelection() const { return !selectedItems().isEmpty(); }

std::string EntryList::Text() const {
  const auto selected = selectedItems();
  return selected.isEmpty() ? std::string() : EntryOf(*selected.front());
}

int EntryList::ItemData() const {
  const auto selected = selectedItems();
  return selected.isEmpty() ? -1 : selected.front()->data(kItemDataRole).toInt();
}

void EntryList::SelectNone() {
  const QSignalBlocker quiet(this);
  clearSelection();
  setCurrentItem(nullptr);
}

void EntryList::keyPressEvent(QKeyEvent* e) {
  // With nothing picked, the first arrow key picks the entry the list's cursor is on: Qt puts the
  // cursor on the first entry, unpicked, when the list gets the focus, and would step past it.
  const bool arrow = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up;
  if (arrow && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !HasSelection() &&
      count() > 0) {
    setCurrentRow(currentRow() >= 0 ? currentRow() : 0, QItemSelectionModel::ClearAndSelect);
    scrollToItem(currentItem());
    e->accept();
    return;
  }
  QListWidget::keyPressEvent(e);
}
