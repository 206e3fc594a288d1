#include "platform/data_files/record_slots.h"

#include <algorithm>
#include <optional>

namespace vb {

namespace {

int OwnerOf(std::string_view slot, const OwnerField& field) {
  if (field.width <= 0) return 0;
  const auto from = static_cast<size_t>(field.offset);
  const std::string_view f =
      from < slot.size() ? slot.substr(from, static_cast<size_t>(field.width)) : std::string_view();
  if (std::all_of(f.begin(), f.end(), [](char c) { return c == ' ' || c == '\0'; })) return kNoOne;
  size_t i = 0;
  while (i < f.size() && f[i] == ' ') ++i;
  int n = 0;
  for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) n = n * 10 + (f[i] - '0');
  return n;
}

}  // namespace

void ForEachSlot(std::string_view bytes, const RecordFormat& format,
                 const std::function<void(const RecordSlot&)>& visit) {
  if (format.length <= 0) return;
  const auto length = static_cast<size_t>(format.length);
  const auto add = [&](RecordSlot::Kind kind, size_t at, size_t size) {
    const std::string_view b = bytes.substr(at, size);
    visit({kind, at, b, OwnerOf(b, format.owner)});
  };

  if (!format.isRecord) {
    size_t at = 0;
    for (; at + length <= bytes.size(); at += length) add(RecordSlot::Kind::Record, at, length);
    if (at < bytes.size()) add(RecordSlot::Kind::Fragment, at, bytes.size() - at);
    return;
  }

  const auto fits = [&](size_t at) {
    return at + length <= bytes.size() && format.isRecord(bytes.substr(at, length));
  };
  const auto likely = [&](size_t at) {
    return format.isLikely && format.isLikely(bytes.substr(at, length));
  };
  // Whether `later` is the likelier reading than `earlier`, which it overlaps (both fit), with
  // records in step with `anchor`: by their values first, then by the step; where neither is in
  // step, the later one.
  const auto beats = [&](size_t later, size_t earlier, size_t anchor) {
    const bool l = likely(later), e = likely(earlier);
    if (l != e) return l;
    return (earlier - anchor) % length != 0;
  };
  // The next record at or after `anchor`, where the record before it ended.
  const auto nextRecord = [&](size_t anchor) -> std::optional<size_t> {
    for (size_t at = anchor; at + length <= bytes.size(); ++at) {
      if (!fits(at)) continue;
      for (size_t k = 1; k < length && at + k + length <= bytes.size(); ++k) {
        if (fits(at + k) && beats(at + k, at, anchor)) {
          at += k;
          k = 0;  // and weigh the windows overlapping this one
        }
      }
      return at;
    }
    return std::nullopt;
  };

  // A torn write is the start of a record: completed with the end of `record`, it passes.
  const auto beginsRecord = [&](size_t at, size_t size, size_t record) {
    std::string whole(bytes.substr(at, size));
    whole += bytes.substr(record + size, length - size);
    return format.isRecord(whole);
  };
  const auto addRun = [&](size_t from, size_t to, std::optional<size_t> near) {
    const size_t whole = (to - from) / length, rest = (to - from) % length;
    size_t fragmentAfter = whole;  // how many slots of the run come before its fragment
    if (rest != 0 && near) {
      for (size_t j = whole + 1; j-- > 0;) {
        if (beginsRecord(from + j * length, rest, *near)) {
          fragmentAfter = j;
          break;
        }
      }
    }
    size_t at = from;
    for (size_t j = 0; j <= whole; ++j) {
      if (j == fragmentAfter && rest != 0) {
        add(RecordSlot::Kind::Fragment, at, rest);
        at += rest;
      }
      if (j < whole) {
        add(RecordSlot::Kind::Unknown, at, length);
        at += length;
      }
    }
  };

  size_t end = 0;
  std::optional<size_t> previous;
  while (const std::optional<size_t> at = nextRecord(end)) {
    if (*at > end) addRun(end, *at, previous ? previous : at);
    add(RecordSlot::Kind::Record, *at, length);
    end = *at + length;
    previous = at;
  }
  if (end < bytes.size()) addRun(end, bytes.size(), previous);
}

std::vector<RecordSlot> RecordSlots(std::string_view bytes, const RecordFormat& format) {
  std::vector<RecordSlot> slots;
  ForEachSlot(bytes, format, [&slots](const RecordSlot& slot) { slots.push_back(slot); });
  return slots;
}

std::string JoinedRecords(const std::vector<std::string>& records) {
  std::string bytes;
  for (const auto& r : records) bytes += r;
  return bytes;
}

}  // namespace vb
