#pragma once

// A relay between the program and the test's print server (support/print_server.h), standing in
// for the network between them: it passes the exchange on as it is, except at the one request a
// test names, where it closes the connection, resets it, goes silent, passes the server's answer
// on a byte at a time (one every quarter second) or says something of its own: in place of the
// server's go-ahead (the request then never reaches the server), once half of the request's body
// has gone through (the server has part of it), or once the whole request has gone through to
// the server (in place of the server's answer). While it lives, CUPS_SERVER points at it.

#include <QByteArray>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class PrintRelay {
 public:
  enum class Moment { InsteadOfGoAhead, PartWay, AfterRequest };
  enum class Act { Close, Reset, Stall, Trickle, Say };
  struct Fault {
    int request = 0;  // counted from 1 over all the relay's connections
    Moment moment = Moment::AfterRequest;
    Act act = Act::Close;
    QByteArray words;  // what Say sends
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
  // The IPP operation of each request that went through whole, in order.
  std::vector<int> Operations() const;
  // How many requests began, whole or not.
  int Requests() const;

 private:
  struct Pair;
  void Run();
  void FromProgram(Pair& pair, const char* data, std::size_t size);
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

}  // namespace testing_support
