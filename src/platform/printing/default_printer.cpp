#include <cups/cups.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/printing/print_answers.h"
#include "platform/printing/print_server.h"
#include "platform/printing/server_conversation.h"

namespace vb::print_server {

namespace {

// Without a socket of a local server and without a server named in the settings, the library
// falls back to "localhost": nothing is set up to print with.
bool ServerSetUp() {
  return std::getenv("CUPS_SERVER") != nullptr || std::strcmp(cupsServer(), "localhost") != 0;
}

std::string WithoutInstance(const std::string& name) { return name.substr(0, name.find('/')); }

// The "Default" line of an options file: the printer it names, or "".
std::string DefaultInOptionsFile(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string keyword, name;
    if (words >> keyword >> name && strcasecmp(keyword.c_str(), "Default") == 0)
      found = WithoutInstance(name);
  }
  return found;
}

// The default printer named in the user's or the machine's settings, which the server is not
// asked for: "" when none is named there.
std::string NamedDefault() {
  const char* lpdest = std::getenv("LPDEST");
  if (lpdest && *lpdest) return WithoutInstance(lpdest);
  const char* printer = std::getenv("PRINTER");
  if (printer && *printer && std::strcmp(printer, "lp") != 0) return WithoutInstance(printer);
  if (const char* home = std::getenv("HOME")) {
    const std::string name = DefaultInOptionsFile(std::string(home) + "/.cups/lpoptions");
    if (!name.empty()) return name;
  }
  const char* root = std::getenv("CUPS_SERVERROOT");
  return DefaultInOptionsFile(std::string(root ? root : "/etc/cups") + "/lpoptions");
}

// A class prints on whichever of its printers is free: it is laid out for all of them. `found` gets
// a sheet within every member's paper, or why their paper is unknown. A member the server kept
// silent about ends the look-up: its answer, nothing otherwise.
std::optional<Answer> LayOutForClass(Connection& server, const std::vector<std::string>& members,
                                     DefaultPrinter& found) {
  const std::string unknown =
      "The paper of the printers in the class " + found.name + " could not be read";
  std::vector<Paper> papers;
  for (const std::string& name : members) {
    ipp_t* asked = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, name);
    ippAddString(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "media-col-default");
    Answer member = Exchange(server, asked, "/");
    if (member.ending == Ending::Silent) return member;
    if (!member.Took()) {
      // Why the member's paper is unknown: the server's words, or what came in their place.
      found.problem = "The paper of the printer " + name + " in the class " + found.name +
                      " could not be read: " + WhyTurnedAway(member);
      papers.clear();
      break;
    }
    const std::optional<Paper> paper = PrinterIn(member.ipp.get()).paper;
    if (!paper) {
      found.problem = unknown + ".";
      papers.clear();
      break;
    }
    papers.push_back(*paper);
  }
  if (papers.empty()) {
    found.paperUnknown = true;
    if (found.problem.empty()) found.problem = unknown + ".";
  } else {
    found.paper = Within(papers);
  }
  return std::nullopt;
}

}  // namespace

DefaultPrinter FindDefaultPrinter(const std::shared_ptr<Handover>& handover) {
  NoBrokenPipeSignal noSignal;
  DefaultPrinter found;
  found.name = NamedDefault();
  if (found.name.empty() && !ServerSetUp()) return found;
  const auto fail = [&](Outcome outcome, const std::string& problem) {
    found.outcome = outcome;
    found.problem = problem;
    return found;
  };
  const auto who = [&] {
    return found.name.empty() ? "The print server at " + ServerAddress()
                              : "The printer " + found.name;
  };
  handover->SetAsked(who());
  // An exchange that brought no answer, or one that turned the request away: a server that
  // answered with an error was reached, and the question it turned away is named.
  const auto failed = [&](const Answer& answer, const std::string& turnedAway) {
    if (answer.ending == Ending::Silent) return fail(Outcome::NoAnswer, who() + " did not answer.");
    if (answer.ending != Ending::Answered)
      return fail(Outcome::Unreachable,
                  who() + " could not be reached: " + InPlaceOfAnswer(answer.ending) + ".");
    if (answer.Took()) {
      return fail(Outcome::Unreachable,
                  who() + " could not be reached: " + InPlaceOfAnswer(Ending::Unreadable) + ".");
    }
    return fail(Outcome::Unreachable, turnedAway + Words(answer));
  };

  Connection server([handover] { return handover->Going(); });
  if (server.Silent()) return fail(Outcome::NoAnswer, who() + " did not answer.");
  if (!server.get()) {
    return fail(Outcome::Unreachable, found.name.empty()
                                          ? who() + " could not be reached."
                                          : who() + " could not be reached: " +
                                                server.WhyNotConnected() + ".");
  }
  if (found.name.empty()) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    const Answer answer = Exchange(server, request, "/");
    if (answer.ending == Ending::Answered && answer.ipp &&
        answer.Status() == IPP_STATUS_ERROR_NOT_FOUND)
      return found;  // no default printer
    const std::optional<std::string> name =
        answer.Took() ? PrinterNameIn(answer.ipp.get()) : std::nullopt;
    if (!name) return failed(answer, who() + " did not say which printer is the default: ");
    found.name = *name;
    handover->SetAsked(who());
  }

  ipp_t* request = PrinterRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, found.name);
  static const char* const wanted[] = {"printer-name", "printer-type", "member-names",
                                       "media-col-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                wanted);
  const Answer answer = Exchange(server, request, "/");
  if (answer.NotFound())
    return fail(Outcome::Unreachable, who() + " could not be reached: " + WhyTurnedAway(answer));
  if (!answer.Took()) return failed(answer, who() + " could not be used: ");
  const PrinterAnswer printer = PrinterIn(answer.ipp.get());
  if (printer.isClass) {
    if (std::optional<Answer> silent = LayOutForClass(server, printer.members, found))
      return failed(*silent, {});
  } else {
    found.paper = printer.paper;
  }
  found.outcome = Outcome::Ok;
  return found;
}

}  // namespace vb::print_server
