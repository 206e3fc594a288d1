/*
 * A sorted list box whose rows show the cleaned name part of each entry, while the full entry
 * bytes and a number are kept in item data roles. EntryItem's ordering makes Qt sort by the whole
 * entry without regard to case, and a change of selection calls Click only while something is
 * selected.
 */
#include "records/entry_list.h"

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
  // Compares as Windows-1252 text ignoring case, then by the raw bytes on a tie, so "ann" and
  // "Ann" always sort in the same order.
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

}  // namespace

EntryList::EntryList(QWidget* parent, int visibleChars)
    : vb::RowList(parent), visibleChars_(visibleChars) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSortingEnabled(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] {
    if (HasSelection() && Click) Click();
  });
}

void EntryList::AddItem(const std::string& entry, int itemData) {
  // Only the first visibleChars_ bytes are shown; the whole entry is stored as bytes, so that List
  // and Text return it unchanged.
  auto* item = new EntryItem(Shown(entry.substr(0, static_cast<size_t>(visibleChars_))));
  item->setData(kEntryRole, QByteArray::fromStdString(entry));
  item->setData(kItemDataRole, itemData);
  addItem(item);
}

// Signals are blocked, so that clearing fires neither itemSelectionChanged nor Click.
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
