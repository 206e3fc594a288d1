/*
 * Checks list entries for sound numbers and names, and words the messages about damage. ListCheck
 * sets its per-entry flags once, in the constructor, and DamagedCount, Report and Problem only
 * read them. NewReportOf keeps a map from file to contents for the whole run, so a file is
 * reported again only after its contents change.
 */
#include "records/entry_check.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/vb.h"
#include "records/roster_fields.h"

namespace {

constexpr size_t kNamesShown = 8;

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

std::string Shown(const std::string& field) {
  std::string s = field;
  for (char& c : s)
    if (IsControl(c)) c = ' ';
  return vb::RTrim(s);
}

}  // namespace

std::string Plural(long n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Only digits may remain after trimming, so a sign, an inner blank or a decimal point fails before
// FieldValue is called; "07" passes as 7, and "0" fails the range.
bool SoundNumberField(const std::string& field) {
  const std::string digits = vb::Trim(field);
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  const int value = FieldValue(digits);
  return value >= 1 && value <= kMaxStudentNumber;
}

// Any control code rejects the name at once; otherwise one character other than a space is needed,
// so "" and "   " fail.
bool SoundNameField(const std::string& field) {
  bool visible = false;
  for (char c : field) {
    if (IsControl(c)) return false;
    visible = visible || c != ' ';
  }
  return visible;
}

namespace {
std::map<std::string, std::string> gReportedContents;  // file -> its contents when last asked
}  // namespace

// try_emplace stores the contents only for a new file; for a known file they are compared and
// replaced when they differ, so the contents "A", "A", "B" give true, false, true.
bool NewReportOf(const std::string& file, const std::string& contents) {
  const auto [it, first] = gReportedContents.try_emplace(file, contents);
  if (first) return true;
  if (it->second == contents) return false;
  it->second = contents;
  return true;
}

void ForgetReportedLists() { gReportedContents.clear(); }

std::string QuotedName(const std::string& nameField) {
  const std::string name = Shown(nameField);
  return name.empty() ? "(a blank name)" : "\"" + name + "\"";
}

ListCheck::ListCheck(std::vector<ListEntry> entries)
    : entries_(std::move(entries)),
      badNumber_(entries_.size()),
      sharedNumber_(entries_.size()),
      badName_(entries_.size()) {
  std::map<std::pair<int, int>, std::vector<size_t>> byNumber;  // (group, number) -> entries
  std::map<int, int> groupSizes;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const ListEntry& e = entries_[i];
    badName_[i] = !SoundNameField(e.name);
    const int group = e.group ? FieldValue(*e.group) : 0;
    badNumber_[i] = !SoundNumberField(e.number) || (e.group && !SoundNumberField(*e.group));
    // Every entry counts toward its group, damaged or not, so a group with more entries than
    // numbers is reported even when each of its numbers is sound.
    if (++groupSizes[group] > kMaxStudentNumber) tooMany_ = true;
    // Only sound numbers are keyed, so two blank numbers are not also called shared.
    if (!badNumber_[i]) byNumber[{group, FieldValue(e.number)}].push_back(i);
  }
  // Every holder of a key used more than once is marked, the first included: with the numbers 3, 3
  // and 5, the first two are shared.
  for (const auto& [key, holders] : byNumber)
    if (holders.size() > 1)
      for (size_t i : holders) sharedNumber_[i] = true;
}

int ListCheck::DamagedCount() const {
  int n = 0;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (Damaged(i)) ++n;
  return n;
}

std::string ListCheck::Report(const std::string& what, const std::string& path,
                              const std::string& numberWord, const std::string& consequence,
                              const std::string& mend) const {
  const int damaged = DamagedCount();
  if (damaged == 0) return "";
  // The counts can overlap: an entry with a bad name and a shared number falls under both lines
  // but counts once in `damaged`.
  int bad = 0, shared = 0, names = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    bad += badNumber_[i];
    shared += sharedNumber_[i];
    names += badName_[i];
  }
  std::string text = "The " + what + "\r" + path + "\rhas " +
                     Plural(damaged, "damaged entry", "damaged entries") + " (of " +
                     std::to_string(entries_.size()) + "):";
  if (bad > 0)
    text += "\r- " + std::to_string(bad) + " whose " + numberWord +
            " is blank, not a number, or not from 1 to 99";
  if (shared > 0)
    text += "\r- " + std::to_string(shared) + " that share their " + numberWord +
            " with another entry";
  if (names > 0) text += "\r- " + std::to_string(names) + " whose name is blank or unreadable";
  if (tooMany_) text += "\r- more entries than the 99 numbers allow";
  return text + "\r\r" + consequence + " " + mend;
}

std::string ListCheck::Problem(size_t i, const std::string& numberWord) const {
  if (i >= Size() || Usable(i)) return "";
  const ListEntry& e = entries_[i];
  const std::string name = QuotedName(e.name);
  if (badNumber_[i]) {
    if (e.group && !SoundNumberField(*e.group))
      return name + " has \"" + Shown(*e.group) +
             "\" for its class number, which is not a number from 1 to 99";
    if (vb::Trim(Shown(e.number)).empty()) return name + " has no " + numberWord;
    return name + " has \"" + Shown(e.number) + "\" for its " + numberWord +
           ", which is not a number from 1 to 99";
  }
  // The number is sound but shared here; its holders are found again by matching (group, number)
  // over sound entries, this entry included, in list order.
  const int number = FieldValue(e.number);
  const int group = FieldValue(e.group.value_or(""));
  std::vector<std::string> holders;
  for (size_t j = 0; j < entries_.size(); ++j) {
    const ListEntry& other = entries_[j];
    if (!badNumber_[j] && FieldValue(other.number) == number &&
        FieldValue(other.group.value_or("")) == group)
      holders.push_back(QuotedName(other.name));
  }
  std::string list;
  const size_t shown = std::min(holders.size(), kNamesShown);
  for (size_t k = 0; k < shown; ++k) {
    // The last name gets "and" only when every holder is shown; otherwise all names are joined by
    // commas and the rest are counted: 10 holders give 8 names, then "and 2 more".
    if (k > 0) list += (k + 1 == shown && shown == holders.size()) ? " and " : ", ";
    list += holders[k];
  }
  if (shown < holders.size()) list += " and " + std::to_string(holders.size() - shown) + " more";
  return list + " have the same " + numberWord + " (" + std::to_string(number) + ")";
}
