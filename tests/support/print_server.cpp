#include "support/print_server.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testing_support {

namespace {

QString Tool(const QString& name) {
  const QString found = QStandardPaths::findExecutable(name);
  return found.isEmpty() ? QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin"})
                         : found;
}

// The helper the scheduler starts its backends through, from its own installation.
QString CupsExec() {
  for (const char* path : {"/usr/lib/cups/daemon/cups-exec", "/usr/libexec/cups/daemon/cups-exec"})
    if (QFile::exists(path)) return path;
  return {};
}

// The queue's "printer": a backend that keeps each job's document and name in a folder, as
// 000007.pdf and 000007.name for job 7.
const char kBackend[] = R"(#!/bin/sh
[ $# -eq 0 ] && exit 0
folder=${DEVICE_URI#folder:}
job=$(printf %06d "$1")
printf '%s' "$3" > "$folder/$job.name"
if [ $# -ge 6 ]; then cat "$6"; else cat; fi > "$folder/.$job" && mv "$folder/.$job" "$folder/$job.pdf"
)";

bool WriteText(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

bool Answers(const std::string& socketPath) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Takes a free port of the loopback address and keeps it bound, so that no other program's
// socket gets it before the server listens there: a port only looked up and let go could be
// handed to another test's listener in the meantime, and the program would then talk to that.
// The server binds it too (it asks to reuse the address, as the holder does); the holder never
// listens, so connections go to the server. Returns the socket, or -1.
int ReservePort(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Whether something listens on `port` of the loopback address.
bool AnswersAt(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

void SaveEnv(const char* name, std::string& saved, bool& had) {
  const char* value = std::getenv(name);
  had = value != nullptr;
  saved = value ? value : "";
}

void RestoreEnv(const char* name, const std::string& saved, bool had) {
  if (had)
    setenv(name, saved.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

bool PrintServer::Installed() {
  for (const char* tool : {"cupsd", "lpadmin", "cupsreject", "cupsaccept", "cupsenable", "lpstat"})
    if (Tool(tool).isEmpty()) return false;
  return !CupsExec().isEmpty();
}

PrintServer::PrintServer(const std::string& queue, Reach reach) : queue_(queue) {
  SaveEnv("CUPS_SERVER", savedServer_, hadServer_);
  SaveEnv("LPDEST", savedDest_, hadDest_);
  if (!dir_.isValid()) {
    problem_ = "no temporary folder";
    return;
  }
  const QString root = dir_.path();
  QDir(root).mkpath("spool/tmp");
  for (const char* sub : {"log", "cache", "state", "ssl", "out", "bin/backend", "bin/daemon"})
    QDir(root).mkpath(sub);
  const group* own = ::getgrgid(::getgid());
  // Every place the server writes lies in the temporary folder.
  const QByteArray files =
      QStringLiteral(
          "ServerRoot %1\nServerBin %1/bin\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
          "PageLog %1/log/page_log\nCacheDir %1/cache\nStateDir %1/state\nRequestRoot %1/spool\n"
          "TempDir %1/spool/tmp\nPrintcap %1/printcap\nServerKeychain %1/ssl\n"
          "CreateSelfSignedCerts no\nFileDevice No\nSandboxing Relaxed\nSystemGroup %2\n")
          .arg(root, QString::fromLocal8Bit(own ? own->gr_name : "root"))
          .toUtf8();
  // Anyone who can reach the socket may print and administer: it lies in the test's own folder.
  // The port, where a test asks for one, is on the loopback address.
  if (reach == Reach::Network && (portHolder_ = ReservePort(port_)) < 0) {
    problem_ = std::string("no free port: ") + std::strerror(errno);
    return;
  }
  const int port = port_;
  const std::string network = "127.0.0.1:" + std::to_string(port);
  const QByteArray conf = "Listen " + QByteArray::fromStdString(Socket()) +
                          (port ? "\nListen " + QByteArray::fromStdString(network) : QByteArray()) +
                          "\nLogLevel info\nBrowsing No\nWebInterface No\nDefaultShared No\n"
                          "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                          "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                          "  </Limit>\n</Policy>\n";
  const QString backend = root + "/bin/backend/folder";
  if (!WriteText(root + "/cups-files.conf", files) || !WriteText(root + "/cupsd.conf", conf) ||
      !WriteText(backend, kBackend) ||
      !QFile::setPermissions(backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
      !QFile::link(CupsExec(), root + "/bin/daemon/cups-exec")) {
    problem_ = "cannot write the server's files in " + root.toStdString();
    return;
  }
  setenv("CUPS_SERVER", (port ? network : Socket()).c_str(), 1);
  setenv("LPDEST", queue_.c_str(), 1);
  if (Start()) AddQueue();
}

PrintServer::~PrintServer() {
  if (server_.state() != QProcess::NotRunning) {
    Resume();
    server_.kill();
    server_.waitForFinished(10000);
  }
  if (portHolder_ >= 0) ::close(portHolder_);
  RestoreEnv("CUPS_SERVER", savedServer_, hadServer_);
  RestoreEnv("LPDEST", savedDest_, hadDest_);
}

std::string PrintServer::Socket() const { return dir_.filePath("cups.sock").toStdString(); }


bool PrintServer::Start() {
  const QString root = dir_.path();
  server_.setProgram(Tool("cupsd"));
  server_.setArguments({"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
  server_.setStandardOutputFile(root + "/log/output", QIODevice::Append);
  server_.setStandardErrorFile(root + "/log/output", QIODevice::Append);
  // The server ends with the test program, also one that ends without cleaning up. It runs in a
  // session of its own: a test stops it (SIGSTOP), and a stopped process in the test's own process
  // group would be sent a hang-up and continued by the kernel whenever a member of that group ends
  // while the group is orphaned (a test run started in the background by a shell that has ended).
  // cupsd takes a hang-up as an order to reload: it closes its listening sockets and the
  // connections waiting there, so the test would meet a closing server where it meant a silent one.
  server_.setChildProcessModifier([] {
    ::setsid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  });
  server_.start();
  if (!server_.waitForStarted(kHangGuardMs)) {
    problem_ = "cupsd did not start: " + server_.errorString().toStdString();
    return false;
  }
  return WaitUntilAnswering();
}

bool PrintServer::WaitUntilAnswering() {
  const QDeadlineTimer deadline(kHangGuardMs);
  // The port, held for the server, answers only once the server listens there.
  while (!Answers(Socket()) || (port_ && !AnswersAt(port_))) {
    if (server_.state() == QProcess::NotRunning || deadline.hasExpired()) {
      problem_ = "cupsd did not come up:\n" + Log();
      return false;
    }
    QThread::msleep(10);
  }
  problem_.clear();
  return true;
}

void PrintServer::Suspend() { ::kill(static_cast<pid_t>(server_.processId()), SIGSTOP); }
void PrintServer::Resume() { ::kill(static_cast<pid_t>(server_.processId()), SIGCONT); }

void PrintServer::Stop() {
  Resume();
  server_.terminate();  // as a service is stopped: it saves its queues first
  if (!server_.waitForFinished(kHangGuardMs)) server_.kill();
  server_.waitForFinished(10000);
}

namespace {

// The administration tools talk to the server's socket, never through a relay in front of it.
void ToTheSocket(QProcess& p, const std::string& socket) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("CUPS_SERVER", QString::fromStdString(socket));
  p.setProcessEnvironment(environment);
}

}  // namespace

bool PrintServer::Admin(const std::string& tool, const QStringList& arguments) {
  QProcess p;
  ToTheSocket(p, Socket());
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(Tool(QString::fromStdString(tool)), arguments);
  if (p.waitForFinished(kHangGuardMs) && p.exitStatus() == QProcess::NormalExit &&
      p.exitCode() == 0)
    return true;
  problem_ = tool + " failed: " + p.readAll().toStdString();
  return false;
}

bool PrintServer::AddQueue(const QByteArray& description) {
  QStringList arguments{"-p", QString::fromStdString(queue_), "-E", "-v", "folder:" + dir_.filePath("out")};
  if (!description.isEmpty()) {
    const QString ppd = dir_.filePath("printer.ppd");
    if (!WriteText(ppd, description)) return false;
    arguments << "-P" << ppd;
  }
  return Admin("lpadmin", arguments);
}
bool PrintServer::AddToClass(const std::string& name) {
  const QString named = QString::fromStdString(name);
  return Admin("lpadmin", {"-p", QString::fromStdString(queue_), "-c", named}) &&
         Admin("cupsenable", {named}) && Admin("cupsaccept", {named});
}
bool PrintServer::RemoveQueue() { return Admin("lpadmin", {"-x", QString::fromStdString(queue_)}); }
bool PrintServer::RejectJobs() { return Admin("cupsreject", {QString::fromStdString(queue_)}); }
bool PrintServer::AcceptJobs() { return Admin("cupsaccept", {QString::fromStdString(queue_)}); }
bool PrintServer::StopPrinting() { return Admin("cupsdisable", {QString::fromStdString(queue_)}); }
bool PrintServer::StartPrinting() { return Admin("cupsenable", {QString::fromStdString(queue_)}); }

std::vector<QByteArray> PrintServer::Documents(std::size_t count, std::chrono::milliseconds patience) {
  const QDir out(dir_.filePath("out"));
  const QDeadlineTimer deadline(patience.count());
  QStringList names;
  while ((names = out.entryList({"*.pdf"}, QDir::Files, QDir::Name)).size() < static_cast<int>(count) &&
         !deadline.hasExpired())
    QThread::msleep(10);
  std::vector<QByteArray> documents;
  for (const QString& name : names) {
    QFile f(out.filePath(name));
    documents.push_back(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
  }
  return documents;
}

namespace {

int JobsListed(const std::string& socket, const char* which) {
  QProcess p;
  ToTheSocket(p, socket);
  p.start(Tool("lpstat"), {"-W", which, "-o"});
  if (!p.waitForFinished(kHangGuardMs)) return -1;
  return static_cast<int>(p.readAllStandardOutput().count('\n'));
}

}  // namespace

int PrintServer::JobCount() { return JobsListed(Socket(), "all"); }

int PrintServer::JobsNotDone() { return JobsListed(Socket(), "not-completed"); }

std::vector<std::string> PrintServer::JobNames() const {
  const QDir out(dir_.filePath("out"));
  std::vector<std::string> names;
  for (const QString& name : out.entryList({"*.name"}, QDir::Files, QDir::Name)) {
    QFile f(out.filePath(name));
    names.push_back(f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string());
  }
  return names;
}

std::string PrintServer::Log() const {
  std::string log;
  for (const char* name : {"log/output", "log/error_log", "log/access_log"}) {
    QFile f(dir_.filePath(name));
    if (f.open(QIODevice::ReadOnly)) log += f.readAll().toStdString();
  }
  return log;
}

ShorterPatience::ShorterPatience(std::optional<vb::print_server::Step> from,
                                 std::chrono::milliseconds patience, std::function<void()> then) {
  const auto shorten = [patience, then = std::move(then)] {
    if (then) then();
    vb::print_server::SetPatienceForTesting(patience);
  };
  if (!from) {
    shorten();
    return;
  }
  vb::print_server::SetStepHookForTesting([at = *from, shorten](vb::print_server::Step step) {
    if (step == at) shorten();
  });
}

ShorterPatience::~ShorterPatience() {
  vb::print_server::SetStepHookForTesting({});
  vb::print_server::SetPatienceForTesting(std::nullopt);
}

QByteArray ReadWholeFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int PdfPages(const QByteArray& pdf) {
  static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
  int n = 0;
  for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) ++n;
  return n;
}

QByteArray PrinterDescription(const QByteArray& name, int width, int length, int sides,
                              int topAndBottom) {
  const auto n = [](int points) { return QByteArray::number(points); };
  const QByteArray size = n(width) + " " + n(length);
  const QByteArray area = n(sides) + " " + n(topAndBottom) + " " + n(width - sides) + " " +
                          n(length - topAndBottom);
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n"
         "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test\"\n"
         "*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n*FileSystem: False\n"
         "*Throughput: \"1\"\n*cupsFilter2: \"application/pdf application/pdf 0 -\"\n"
         "*OpenUI *PageSize: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: " +
         name + "\n*PageSize " + name + ": \"<</PageSize[" + size + "]>>setpagedevice\"\n"
         "*CloseUI: *PageSize\n*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
         "*DefaultPageRegion: " + name + "\n*PageRegion " + name + ": \"<</PageSize[" + size +
         "]>>setpagedevice\"\n*CloseUI: *PageRegion\n*DefaultImageableArea: " + name +
         "\n*ImageableArea " + name + ": \"" + area + "\"\n*DefaultPaperDimension: " + name +
         "\n*PaperDimension " + name + ": \"" + size + "\"\n";
}

int ListenOnLoopback(std::string& address, int socketFlags) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | socketFlags, 0);
  if (fd < 0) return -1;
  sockaddr_in bound{};
  bound.sin_family = AF_INET;
  bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof bound;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&bound), sizeof bound) != 0 ||
      ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  address = "127.0.0.1:" + std::to_string(ntohs(bound.sin_port));
  return fd;
}

}  // namespace testing_support
