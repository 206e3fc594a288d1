#pragma once

// A print server with habits of its own, made of the test's print server and a relay in front of
// it: it closes each connection once it has answered (as HTTP/1.1 lets a server do), answers some
// questions itself in words of its own (about no job, or nothing that can be read), loses a
// request the program sent whole or the answer to one, closing its connection, or holds requests
// back for a while. Every other word of
// the exchange is the real server's. It gives the go-ahead for each request itself, once it has
// seen its head, and passes the request on whole. While it lives, CUPS_SERVER points at it.

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class OddServer {
 public:
  explicit OddServer(const std::string& serverSocket);
  ~OddServer();  // ends the relay and restores CUPS_SERVER
  OddServer(const OddServer&) = delete;
  OddServer& operator=(const OddServer&) = delete;

  // Empty when it runs; otherwise what went wrong.
  const std::string& Problem() const { return problem_; }

  // Closes each connection once the answer on it has gone to the program; `sayClose`: the answer
  // says so first ("Connection: close").
  void CloseAfterEachAnswer(bool sayClose);
  // Every request of the IPP `operation` is answered with `answer` (an HTTP answer, or anything
  // else) in the server's place; the server never hears of it.
  void Answer(int operation, const QByteArray& answer);
  // The next request of `operation` never reaches the server: once the program has sent it whole,
  // its connection is closed.
  void LoseNext(int operation);
  // Every request of `operation` reaches the server, and its answer is lost: the connection is
  // closed in its place.
  void LoseAnswers(int operation);
  // While on, requests of `operation` are held back: each reaches the server once it is off.
  void Hold(int operation, bool on);
  // Every request of `operation` reaches the server `delay` after the program sent it: a slow
  // server's answers come that late.
  void Delay(int operation, std::chrono::milliseconds delay);
  // The program's requests of `operation` are read from the connection at `bytesPerSecond`: the
  // server reads them slowly.
  void ReadSlowly(int operation, std::size_t bytesPerSecond);
  // How many requests of `operation` the program sent whole.
  int Count(int operation) const;

 private:
  struct Link;
  void Accept();
  void Serve(int program);
  bool ReadBody(int program, std::string& pending, std::size_t length);
  bool Relay(Link& link, const std::string& head, const std::string& body);

  std::string problem_;
  std::string serverSocket_;
  int listener_ = -1;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> served_;
  mutable std::mutex lock_;
  bool closeAfterAnswer_ = false, sayClose_ = false;
  std::map<int, QByteArray> answers_;
  std::map<int, int> losses_, counts_;
  std::map<int, std::size_t> rates_;
  std::map<int, bool> lostAnswers_, held_;
  std::map<int, std::chrono::milliseconds> delays_;
  std::string savedServer_;
  bool hadServer_ = false;
};

}  // namespace testing_support
