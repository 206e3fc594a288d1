/*
 * Reads IPP answers from the print server and takes out only the values the printing code needs.
 * Each value is checked against its expected tag, so a missing or wrongly typed attribute becomes
 * nullopt, Unknown or 0. ReadMessage drives ippReadIO over a caller's read callback, which
 * ReadCounted wraps so that no message grows past kLongestAnswer. ParseAnswer feeds ReadMessage
 * from a byte buffer through ReadBytes. NumberOf, NumberIn and TextOf do the tag checks for the
 * public readers of status, job ids, job states, printer names and default paper, and Within
 * merges several papers into one sheet.
 */
#include "platform/printing/print_answers.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace vb::print_server {

namespace {

// A read callback and its source, plus the number of bytes delivered so far.
struct Counted {
  ipp_iocb_t read;
  void* source;
  std::size_t total = 0;
};

ssize_t ReadCounted(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto& counted = *static_cast<Counted*>(context);
  // A read that would take the total past kLongestAnswer fails before anything is read, so
  // ippReadIO ends in error; with 1,048,000 bytes read, a request for 1,000 more is refused
  // because only 576 of the 1,048,576 remain.
  if (bytes > kLongestAnswer - counted.total) return -1;
  const ssize_t n = counted.read(counted.source, buffer, bytes);
  if (n > 0) counted.total += static_cast<std::size_t>(n);
  return n;
}

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
};

ssize_t ReadBytes(void* context, ipp_uchar_t* buffer, size_t bytes) {
  auto& from = *static_cast<Bytes*>(context);
  // Gives back fewer bytes than asked once the data runs short, so truncated bytes count as a
  // failed read.
  const std::size_t n = std::min(bytes, from.size - from.at);
  if (n > 0) std::memcpy(buffer, from.data + from.at, n);
  from.at += n;
  return static_cast<ssize_t>(n);
}

// The attribute's first value as a number, when the attribute is of `tag`.
std::optional<int> NumberOf(ipp_attribute_t* attr, ipp_tag_t tag) {
  // An attribute with no values counts as absent.
  if (!attr || ippGetValueTag(attr) != tag || ippGetCount(attr) < 1) return std::nullopt;
  return ippGetInteger(attr, 0);
}

std::optional<int> NumberIn(ipp_t* ipp, const char* name, ipp_tag_t tag) {
  // A null message yields nullopt without a search; IPP_TAG_ZERO finds the name whatever its tag,
  // which NumberOf then checks.
  return NumberOf(ipp ? ippFindAttribute(ipp, name, IPP_TAG_ZERO) : nullptr, tag);
}

// Value `i` of the attribute as text, when the attribute is of one of `tags`.
std::optional<std::string> TextOf(ipp_attribute_t* attr, int i,
                                  std::initializer_list<ipp_tag_t> tags) {
  // The tag is checked before any value is read, so a keyword or URI never passes for a name.
  if (!attr || std::find(tags.begin(), tags.end(), ippGetValueTag(attr)) == tags.end())
    return std::nullopt;
  const char* text = ippGetString(attr, i, nullptr);
  if (!text) return std::nullopt;
  return std::string(text);
}

constexpr std::initializer_list<ipp_tag_t> kName = {IPP_TAG_NAME, IPP_TAG_NAMELANG};

// media-col-default and its media-size must both be collections; otherwise there is no paper.
std::optional<Paper> DefaultPaper(ipp_t* printer) {
  ipp_attribute_t* media = ippFindAttribute(printer, "media-col-default", IPP_TAG_ZERO);
  ipp_t* col = media && ippGetValueTag(media) == IPP_TAG_BEGIN_COLLECTION
                   ? ippGetCollection(media, 0)
                   : nullptr;
  ipp_attribute_t* sizeAttr = col ? ippFindAttribute(col, "media-size", IPP_TAG_ZERO) : nullptr;
  ipp_t* size = sizeAttr && ippGetValueTag(sizeAttr) == IPP_TAG_BEGIN_COLLECTION
                    ? ippGetCollection(sizeAttr, 0)
                    : nullptr;
  if (!size) return std::nullopt;
  // A margin the printer does not give, or gives as nonsense, is none.
  const auto margin = [col](const char* name) {
    // A missing margin becomes 0, and so does a negative one such as -5; 300 stays 300.
    return std::max(0, NumberIn(col, name, IPP_TAG_INTEGER).value_or(0));
  };
  Paper paper{NumberIn(size, "x-dimension", IPP_TAG_INTEGER).value_or(0),
              NumberIn(size, "y-dimension", IPP_TAG_INTEGER).value_or(0),
              margin("media-left-margin"),
              margin("media-right-margin"),
              margin("media-top-margin"),
              margin("media-bottom-margin")};
  // A missing dimension reads as 0 and is rejected here, so a paper is returned only with a
  // positive width and length.
  if (paper.width <= 0 || paper.length <= 0) return std::nullopt;
  return paper;
}

}  // namespace

Ipp ReadMessage(ipp_iocb_t read, void* source) {
  Counted counted{read, source};
  Ipp ipp(ippNew());
  // ippReadIO is called until the attributes are read whole (IPP_STATE_DATA); a call that leaves
  // the state unchanged made no progress and counts as failure, so the loop cannot spin, and the
  // unique_ptr frees the partial message.
  for (ipp_state_t state = IPP_STATE_IDLE;;) {
    const ipp_state_t next = ippReadIO(&counted, ReadCounted, 1, nullptr, ipp.get());
    if (next == IPP_STATE_DATA) return ipp;
    if (next == IPP_STATE_ERROR || next == state) return nullptr;
    state = next;
  }
}

Ipp ParseAnswer(const std::uint8_t* data, std::size_t size) {
  Bytes bytes{data, size};
  return ReadMessage(ReadBytes, &bytes);
}

int StatusOf(ipp_t* answer) { return ippGetStatusCode(answer); }

bool Succeeded(int status) {
  // Counts every status from IPP_STATUS_OK up to, but not including, the first redirection status
  // as success.
  return status >= IPP_STATUS_OK && status < IPP_STATUS_REDIRECTION_OTHER_SITE;
}

std::string StatusWords(ipp_t* answer) {
  ipp_attribute_t* message = ippFindAttribute(answer, "status-message", IPP_TAG_ZERO);
  const char* text = message ? ippGetString(message, 0, nullptr) : nullptr;
  std::string words;
  if (text && *text) {
    words = text;
  } else {
    // The library names the statuses it knows; the others are told by their number.
    const int status = StatusOf(answer);
    constexpr int kNamed = 0x1fff;
    char number[16];
    // The low 16 bits in four hex digits: 0x12345 is shown as "0x2345"; negative statuses also
    // fall back to this.
    std::snprintf(number, sizeof number, "0x%04x", status & 0xffff);
    words = status >= 0 && status <= kNamed ? ippErrorString(static_cast<ipp_status_t>(status))
                                            : number;
  }
  // A full stop is added only when missing, so a server message that already ends in one is not
  // doubled.
  if (!words.empty() && words.back() != '.') words += '.';
  return words;
}

std::optional<int> JobIdIn(ipp_t* answer) {
  const std::optional<int> id = NumberIn(answer, "job-id", IPP_TAG_INTEGER);
  // Zero and negative ids count as none.
  return id && *id > 0 ? id : std::nullopt;
}

int JobOfUuidIn(ipp_t* answer, const std::string& uuid) {
  int id = 0;
  bool match = false;
  ipp_tag_t group = IPP_TAG_ZERO;
  // id and match belong to the current run of attributes in one group; a separator, a change of
  // group or the end of the answer closes that run. The loop ends only through the returns inside
  // it.
  for (ipp_attribute_t* attr = ippFirstAttribute(answer);; attr = ippNextAttribute(answer)) {
    const char* name = attr ? ippGetName(attr) : nullptr;
    // A job's attributes end at a separator, at another group, or at the end of the answer.
    if (!name || ippGetGroupTag(attr) != group) {
      // A job group holding job-id 7 and the matching job-uuid gives 7 when the group closes; a
      // job whose id is missing or 0 never counts.
      if (match && id > 0) return id;
      if (!attr) return 0;
      id = 0;
      match = false;
      group = ippGetGroupTag(attr);
      // A separator carries no value: it only starts a new run.
      if (!name) continue;
    }
    if (group != IPP_TAG_JOB) continue;
    if (std::strcmp(name, "job-id") == 0)
      id = NumberOf(attr, IPP_TAG_INTEGER).value_or(0);
    else if (std::strcmp(name, "job-uuid") == 0)
      match = TextOf(attr, 0, {IPP_TAG_URI}) == uuid;
  }
}

JobState JobStateIn(ipp_t* answer, int job) {
  // A missing job-id fails the comparison with `job` as well.
  if (!Succeeded(StatusOf(answer)) || NumberIn(answer, "job-id", IPP_TAG_INTEGER) != job)
    return JobState::Unknown;
  const std::optional<int> state = NumberIn(answer, "job-state", IPP_TAG_ENUM);
  const std::optional<int> documents = NumberIn(answer, "number-of-documents", IPP_TAG_INTEGER);
  // Both the state and a count of documents that is zero or more are needed before any state is
  // trusted.
  if (!state || !documents || *documents < 0) return JobState::Unknown;
  const bool has = *documents > 0;
  switch (*state) {
    case IPP_JSTATE_PENDING:
    case IPP_JSTATE_HELD:
      return has ? JobState::HasDocument : JobState::WaitsForDocument;
    case IPP_JSTATE_PROCESSING:
    case IPP_JSTATE_STOPPED:
      // A job is processed only with a document: one that is said to be without is no job.
      return has ? JobState::HasDocument : JobState::Unknown;
    case IPP_JSTATE_CANCELED:
    case IPP_JSTATE_ABORTED:
      return JobState::Ended;
    case IPP_JSTATE_COMPLETED:
      return has ? JobState::Printed : JobState::Ended;
    default:
      return JobState::Unknown;
  }
}

std::optional<std::string> PrinterNameIn(ipp_t* answer) {
  std::optional<std::string> name =
      TextOf(ippFindAttribute(answer, "printer-name", IPP_TAG_ZERO), 0, kName);
  // An empty name counts as none.
  return name && !name->empty() ? name : std::nullopt;
}

PrinterAnswer PrinterIn(ipp_t* answer) {
  PrinterAnswer printer;
  const std::optional<int> type = NumberIn(answer, "printer-type", IPP_TAG_ENUM);
  // printer-type is a bit mask, and only the class bit is looked at.
  printer.isClass = type && (*type & CUPS_PRINTER_CLASS);
  if (printer.isClass) {
    // A class whose printers cannot all be named is laid out for none of them.
    ipp_attribute_t* members = ippFindAttribute(answer, "member-names", IPP_TAG_ZERO);
    // Without member-names the loop does not run, and members stays empty.
    for (int i = 0; members && i < ippGetCount(members); ++i) {
      std::optional<std::string> member = TextOf(members, i, kName);
      if (!member || member->empty()) {
        printer.members.clear();
        break;
      }
      printer.members.push_back(std::move(*member));
    }
  }
  printer.paper = DefaultPaper(answer);
  return printer;
}

Paper Within(const std::vector<Paper>& papers) {
  // Needs at least one paper, since front() is read first. Papers of 200×300 with margin 5 and
  // 210×290 with margin 8 give 200×290 with margin 8.
  Paper within = papers.front();
  for (const Paper& paper : papers) {
    within.width = std::min(within.width, paper.width);
    within.length = std::min(within.length, paper.length);
    within.left = std::max(within.left, paper.left);
    within.right = std::max(within.right, paper.right);
    within.top = std::max(within.top, paper.top);
    within.bottom = std::max(within.bottom, paper.bottom);
  }
  return within;
}

}  // namespace vb::print_server
