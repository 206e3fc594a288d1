#pragma once

// A sorted list box of list entries (name field, blanks, number field ...). Only the name part
// is shown, as plain text; the whole entry text is kept with the item and read back from it.
// Entries sort by their whole text without regard to case, as the program's list boxes do.

#include <functional>
#include <string>

#include "platform/row_list.h"

// What looks picked is picked, and the rows show whole (vb::RowList).
class EntryList : public vb::RowList {
  Q_OBJECT
 public:
  // visibleChars: how much of each entry is the shown name.
  EntryList(QWidget* parent, int visibleChars);

  // itemData: a number kept with the entry (the place in the file it was read from).
  void AddItem(const std::string& entry, int itemData = 0);
  void Clear();
  int ListCount() const { return count(); }
  // The entry at a place of the sorted list (0-based), or "".
  std::string List(int index) const;
  // The selected entry's text; "" when none is selected.
  std::string Text() const;
  bool HasSelection() const;
  // The selected entry's itemData; -1 when none is selected.
  int ItemData() const;
  void SelectNone();

  // Runs when the user (or code) selects an entry.
  std::function<void()> Click;

 private:
  int visibleChars_;
};
