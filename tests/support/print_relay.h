#pragma once

// A relay between the program and the test's print server (support/print_server.h), standing in
// for the network between them: it passes the exchange on as it is, except at the one request a
// test names, where it closes the connection, resets it, goes silent, passes the server's answer
// on a byte at a time (one every quarter second), holds it back for a while, says something of
// its own, or closes the program's side and still hands the rest of the request on later: in
// place of the server's go-ahead (the request then never reaches the server), once half of the
// request's body has gone through (the server has part of it), or once the whole request has gone
// through to the server (in place of the server's answer). An outage holds every request begun
// while it lasts; a rate passes the program's bytes on no faster than a slow link. While it
// lives, CUPS_SERVER points at it.

#include <QByteArray>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class PrintRelay {
 public:
  enum class Moment { InsteadOfGoAhead, PartWay, AfterRequest };
  // Delay: in place of the go-ahead, the request reaches the server only after `delay`; after
  // the request, the server's answer reaches the program only after `delay`. HandOnLater (part
  // way): the program's side is closed once the program has sent the whole request, and the half
  // the server has not had reaches it after `delay`.
  enum class Act { Close, Reset, Stall, Trickle, Say, Delay, HandOnLater };
  struct Fault {
    int request = 0;  // counted from 1 over all the relay's connections
    Moment moment = Moment::AfterRequest;
    Act act = Act::Close;
    QByteArray words;  // what Say sends
    std::chrono::milliseconds delay{0};
  };

  // Relays the loopback port it listens on to the server's socket.
  explicit PrintRelay(const std::string& serverSocket);
  ~PrintRelay();  // ends the relay and restores CUPS_SERVER
  PrintRelay(const PrintRelay&) = delete;
  PrintRelay& operator=(const PrintRelay&) = delete;

  // Empty when the relay runs; otherwise what went wrong.
  const std::string& Problem() const { return problem_; }
  void Strike(const Fault& fault);
  // A stalled answer goes on to the program, and later ones with it.
  void Release();
  // While on, every request begun is held where it is, as a server that cannot be reached holds
  // it: neither the request nor an answer goes through on its connection, even after the outage.
  void Outage(bool on);
  // Passes at most this many of the program's bytes a second on each connection; 0: no limit.
  void LimitRate(std::size_t bytesPerSecond);
  // Every request of the IPP operation `operation` from now on reaches the server `delay` after
  // the program sent it (a network that holds it up), and its answer as late.
  void HoldOperation(int operation, std::chrono::milliseconds delay);
  // The IPP operation of each request that went through whole, in order.
  std::vector<int> Operations() const;
  // How many requests began, whole or not.
  int Requests() const;

 private:
  struct Pair;
  void Run();
  void FromProgram(Pair& pair, const char* data, std::size_t size);
  void Wake();
  void Drop(Pair& pair, bool reset);
  std::optional<Fault> FaultAt(int request, Moment moment);  // under lock_; removes it

  std::string problem_;
  std::string serverSocket_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  mutable std::mutex lock_;
  std::vector<Fault> faults_;
  std::vector<int> operations_;
  int requests_ = 0;
  bool released_ = false;
  bool outage_ = false;
  std::size_t rate_ = 0;
  std::map<int, std::chrono::milliseconds> held_;  // by operation
  std::string savedServer_;
  bool hadServer_ = false;
};

// An HTTP answer carrying an IPP answer of `status` with `message` as its status message, and
// `groups` (as IppGroup makes them) after its operation attributes.
QByteArray IppAnswer(int status, const std::string& message, const QByteArray& groups = {});
// One attribute of an IPP message: its value tag, name and value bytes.
struct IppValue {
  int tag;
  std::string name;
  QByteArray value;
};
// A group of attributes (0x02: a job's) as IppAnswer takes it.
QByteArray IppGroup(int tag, const std::vector<IppValue>& attributes);
// The answer to a question about a job: its number, state and count of documents, each where
// given.
QByteArray JobAnswer(std::optional<int> id, std::optional<int> state,
                     std::optional<int> documents);

}  // namespace testing_support
