#pragma once

// Damaged entries of the roster and of the network class and student lists. A student or class is
// known by its number alone (session records carry only the numbers), so an entry whose number is
// blank, not a number, 0 or shared with another entry cannot stand for one student or class:
// nothing may be done through it (a number-0 entry would match nobody or everybody, a shared one
// somebody else). Such entries are still listed, and the user is told about them. A name that is
// blank or holds control codes is counted as damage too, but does not stop the entry being used.

#include <optional>
#include <string>
#include <vector>

// One entry as the checks see it.
struct ListEntry {
  std::string name;    // the name field as stored
  std::string number;  // the number field as stored
  // Numbers need only differ within a group: the class field of a network student. A group field
  // must be a sound number itself. No group: the whole list is one group.
  std::optional<std::string> group;
};

// The count and its noun in the singular or the plural: "1 entry", "2 entries".
std::string Plural(long n, const std::string& one, const std::string& many);

// A number from 1 to 99 in digits, with blanks before or after only ("7 ", " 7", "07", "12").
bool SoundNumberField(const std::string& field);
// Something besides blanks, and no control codes.
bool SoundNameField(const std::string& field);

class ListCheck {
 public:
  explicit ListCheck(std::vector<ListEntry> entries);

  size_t Size() const { return entries_.size(); }
  // An entry that can be acted on through its number: sound and not shared.
  bool Usable(size_t i) const { return i < Size() && !badNumber_[i] && !sharedNumber_[i]; }
  bool Damaged(size_t i) const { return !Usable(i) || badName_[i]; }
  int DamagedCount() const;

  // The load report: how many entries of the file are damaged and how, then `consequence` and
  // `mend`; "" when none is. `what` names the kind of list ("student file"), `numberWord` its
  // numbers ("student number").
  std::string Report(const std::string& what, const std::string& path, const std::string& numberWord,
                     const std::string& consequence, const std::string& mend) const;

  // What is wrong with the number of entry i, naming it and every entry that shares its number
  // (for example: "Ann" and "Ben" have the same student number (3)); "" for a usable entry or
  // one beyond the list.
  std::string Problem(size_t i, const std::string& numberWord) const;

 private:
  std::vector<ListEntry> entries_;
  std::vector<bool> badNumber_, sharedNumber_, badName_;
  bool tooMany_ = false;  // a group holds more entries than there are numbers
};

// A damaged file is reported once in a run, however often it is read, and again only when it has
// changed: true the first time `file` is asked about, and whenever `contents` differ from those of
// the last call.
bool NewReportOf(const std::string& file, const std::string& contents = "");
// Forgets which files were reported, as a new run would.
void ForgetReportedLists();

// The name field as a message shows it: trailing blanks removed, control codes as blanks, quoted.
std::string QuotedName(const std::string& nameField);
