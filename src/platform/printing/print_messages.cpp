/*
 * Turns a PrintFate into message boxes in the program's code page, worded from PrintWords.
 * TellPrintFate tells one fate after another. For Refused and Cancelled it asks through
 * AskToMendPrinter and resends through sendAgain for as long as the user presses OK. Failed gets a
 * warning, and every other kind except Printed gets Message's text. Before each fate, Listen takes
 * over its whenLearnt: later news closes an open NotKnown or CancelUnconfirmed box and becomes the
 * next fate told, or else waits in LateNotices, whose timer shows it once a program window is
 * active and no busy wait runs.
 */
#include "platform/printing/print_messages.h"

#include <QApplication>
#include <QTimer>

#include <deque>
#include <memory>
#include <utility>

#include "platform/busy_wait.h"
#include "platform/cp1252.h"
#include "platform/msgbox.h"

namespace vb {

std::string PrintedInCodePage(const std::string& utf8) {
  return QStringToCp1252(QString::fromStdString(utf8));
}

bool AskToMendPrinter(const std::string& why, const std::string& prompt,
                      const std::optional<std::string>& title, const std::string& file) {
  Beep();
  // Only `why` and `file` are converted to the code page; the prompt goes in as given, and "\r"
  // puts it on a line of its own.
  const std::string text = why.empty() ? prompt : PrintedInCodePage(why) + "\r" + prompt;
  return MsgBox(text, vbOKCancel, title, PrintedInCodePage(file)) == vbOK;
}

namespace {

// Sentences one after another, the first ones left out where empty.
std::string Sentences(std::initializer_list<std::string> parts) {
  // Any empty part is skipped: {"", "A.", "B."} gives "A. B.".
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

// Where the document was saved, or why it was not; `also` where the printer may print it too.
std::string SavedWords(const PrintFate& fate, const PrintWords& words, const char* also) {
  if (fate.Saved()) return words.was + also + " saved in the file " + fate.file + ".";
  // notSaved is already a sentence, so it follows "not saved as a file." as given.
  return words.was + " not saved as a file. " + fate.notSaved;
}

// The message for a fate that offers nothing more than OK (UTF-8), and whether it warns.
std::string Message(const PrintFate& fate, const PrintWords& words, bool* warns) {
  using Kind = PrintFate::Kind;
  *warns = !fate.notSaved.empty();
  const std::string& report = words.document;
  // Only a failed save warns by default; LeftInQueue and the default branch always warn.
  switch (fate.kind) {
    case Kind::ToFile:
      // With a file, the reason and the file; without one, "not saved" alone when there was no
      // printer reason, else "neither printed nor saved".
      if (fate.Saved())
        return Sentences({fate.why, words.was + " saved in the file " + fate.file + "."});
      // Not printed, and no file either: said as plainly as that.
      if (fate.why.empty()) return words.was + " not saved. " + fate.notSaved;
      return Sentences({fate.why, words.was + " neither printed nor saved.", fate.notSaved});
    case Kind::MayStillPrint:
      return Sentences({fate.why,
                        "It has all of " + report + ", so it may still print " + words.it + ".",
                        SavedWords(fate, words, " also")});
    case Kind::NotKnown:
      return Sentences({fate.why,
                        "It may still be reading " + report + ", so whether it will print " +
                            words.it + " is not known yet: the program waits for its answer, "
                            "and tells you what becomes of " + words.it + ".",
                        SavedWords(fate, words, "")});
    case Kind::CancelUnconfirmed:
      return Sentences({fate.why,
                        (fate.unsaid ? "It did not say whether it has all of " + report + ", and"
                                     : "It has not got all of " + report + " and") +
                            " has not yet confirmed that it cancelled the job, so whether it will "
                            "print " + words.it +
                            " is not known yet: the program keeps asking it to cancel the job, and "
                            "tells you what becomes of " + words.it + ".",
                        SavedWords(fate, words, "")});
    case Kind::LeftInQueue:
      *warns = true;
      // A job that may have the whole document is "not known"; otherwise it has too little to
      // print. The saved sentence is dropped when there is neither a file nor a reason for its
      // absence.
      return Sentences({fate.why,
                        fate.mayPrint ? "Whether it will print " + report + " is not known."
                                      : "It has not got all of " + report +
                                            ", so it will not print " + words.it + ".",
                        fate.Saved() || !fate.notSaved.empty() ? SavedWords(fate, words, "")
                                                                : ""});
    case Kind::TakenLater:
      // The file sentence appears only when a file was saved.
      return Sentences({fate.printed ? "The printer " + fate.printer + " has printed " + report +
                                           " after all."
                                     : "The printer " + fate.printer + " has all of " + report +
                                           " after all, so it may still print " + words.it + ".",
                        fate.Saved() ? SavedWords(fate, words, " also") : ""});
    // Of the kinds TellPrintFate passes here, only Failed reaches this branch, and its `why` is
    // the whole message.
    default:
      *warns = true;
      return fate.why;
  }
}

// Why the printer holds nothing of the document: what it said, or, for a job cancelled later,
// what the program did.
std::string WhyNotPrinted(const PrintFate& fate, const PrintWords& words) {
  // Refused fates are told in the server's words exactly as they came.
  if (fate.kind != PrintFate::Kind::Cancelled) return fate.why;
  const std::string printer = "The printer " + fate.printer;
  const std::string will = "it will not print " + words.it + ".";
  std::string why = fate.unsaid ? printer + " did not say whether it has all of " +
                                      words.document + ", so the program cancelled the job: " + will
                                : printer + " did not get all of " + words.document +
                                      ", so the program cancelled the job: " + will;
  // Server words carried by the cancellation replace the program's own account.
  if (!fate.why.empty()) why = fate.why + " It will not print " + words.it + ".";
  return Sentences({why, fate.Saved() ? words.was + " saved in the file " + fate.file + "."
                                      : words.was + " not saved as a file."});
}

// Fates learnt after the user was told, waiting for a window of the program to be in front.
class LateNotices : public QObject {
 public:
  static LateNotices& Get() {
    static auto* notices = new LateNotices;  // lives as long as the application's objects
    return *notices;
  }
  int Generation() const { return generation_; }
  // The timer starts only when it is idle, so one timer serves the whole queue.
  void Add(PrintFate fate, PrintWords words, int generation) {
    if (generation != generation_) return;  // an earlier test's
    waiting_.push_back({std::move(fate), std::move(words)});
    if (!timer_.isActive()) timer_.start();
  }
  void Drop() {
    // A higher generation makes the callbacks captured before Drop throw away what they bring,
    // because Listen gave them the older number.
    ++generation_;
    waiting_.clear();
    timer_.stop();
  }

 private:
  LateNotices() {
    // Looked at a few times a second, and only while a notice waits.
    timer_.setInterval(200);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { ShowWhenInFront(); });
  }
  void ShowWhenInFront() {
    // Nothing is shown while a notice is up, while the program waits busily, or while no program
    // window is active; the timer keeps polling until then.
    if (showing_ || BusyWaiting() || !QApplication::activeWindow()) return;
    if (waiting_.empty()) {
      timer_.stop();
      return;
    }
    auto [fate, words] = std::move(waiting_.front());
    waiting_.pop_front();
    // showing_ stops the timer from opening another notice while TellPrintFate is still telling
    // this one.
    showing_ = true;
    TellPrintFate(std::move(fate), words);
    showing_ = false;
  }

  struct Notice {
    PrintFate fate;
    PrintWords words;
  };
  std::deque<Notice> waiting_;
  QTimer timer_;
  bool showing_ = false;
  int generation_ = 0;
};

}  // namespace

namespace {

// Someone to hear what the program learns of a printout after its fate was told. What it learns
// while the fate's message is up replaces a message that promised it; otherwise it waits its turn.
struct Listening {
  // open: a box for this fate is up; replaces: news may take that box's place; close: shuts the
  // box; learnt: the news that closed it.
  bool open = false;
  bool replaces = false;
  std::function<void()> close;
  std::optional<PrintFate> learnt;
};

std::shared_ptr<Listening> Listen(PrintFate& fate, const PrintWords& words) {
  auto listening = std::make_shared<Listening>();
  using Kind = PrintFate::Kind;
  // Only messages that promise a later answer are replaced by it.
  listening->replaces = fate.kind == Kind::NotKnown || fate.kind == Kind::CancelUnconfirmed;
  if (!fate.whenLearnt) return listening;
  const int generation = LateNotices::Get().Generation();
  // whenLearnt is cleared as it is called, so each fate hands it over once, and a resent fate
  // brings its own.
  std::exchange(fate.whenLearnt, nullptr)(
      [listening, words, generation](const PrintFate& later) {
        // News is taken in place only while a replaceable box is up; otherwise it is queued under
        // the generation current at the time of the call.
        if (listening->open && listening->replaces) {
          listening->learnt = later;
          if (listening->close) listening->close();
        } else {
          LateNotices::Get().Add(later, words, generation);
        }
      });
  return listening;
}

}  // namespace

void TellPrintFate(PrintFate fate, const PrintWords& words) {
  using Kind = PrintFate::Kind;
  for (;;) {
    const std::shared_ptr<Listening> listening = Listen(fate, words);
    switch (fate.kind) {
      case Kind::Printed:
        return;
      case Kind::Refused:
      case Kind::Cancelled:
        // Cancel, or a fate that cannot be resent, ends the telling; OK sends the document again,
        // and the new fate is told in turn.
        if (!AskToMendPrinter(WhyNotPrinted(fate, words), words.prompt, words.promptTitle,
                              fate.file) ||
            !fate.sendAgain)
          return;
        fate = fate.sendAgain();
        continue;
      case Kind::Failed: {
        bool warns = true;
        MsgBox(PrintedInCodePage(Message(fate, words, &warns)), vbExclamation, words.promptTitle);
        return;
      }
      default:
        break;
    }
    bool warns = false;
    const std::string text = Message(fate, words, &warns);
    // open is true only while the box is up, so news that comes before or after it is queued
    // instead.
    listening->open = true;
    MsgBox(PrintedInCodePage(text), warns ? vbExclamation : vbInformation, words.title,
           PrintedInCodePage(fate.file),
           [listening](std::function<void()> close) { listening->close = std::move(close); });
    listening->open = false;
    listening->close = nullptr;
    if (!listening->learnt) return;
    // The news that closed the box is told next, in place of the old fate.
    fate = *std::exchange(listening->learnt, std::nullopt);
  }
}

void DropLateNoticesForTesting() { LateNotices::Get().Drop(); }

}  // namespace vb
