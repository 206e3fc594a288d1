// Waiting in turn for the locks of a data file (see the top of lock_file.h).
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/data_files/lock_file.h"
#include "platform/data_files/lock_judge.h"
#include "platform/data_files/lock_removal.h"

namespace vb::io {

using namespace locks;

namespace {

// Whether no other holds an fcntl lock on the data file `fcntlFd` (-1: where there are none).
bool FcntlFree(int fcntlFd) {
  if (fcntlFd < 0) return true;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return ::fcntl(fcntlFd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

}  // namespace

struct Turn::State {
  std::string dataName;
  std::string dataPath;
  struct stat folder {};  // the folder of the data file, as first found
  std::string name;       // of the turn file
  std::string path;       // of the turn file, for messages
  const std::vector<std::string>* names = nullptr;  // in the folder, as the operation listed them
  Clock::time_point start;
  std::unique_ptr<MarkedFile> made;  // the turn file, made to claim the turn
  std::unique_ptr<LockFile> held;
  Watch watch;      // another's turn file
  Watch lockWatch;  // the lock file (LockWatch)
  // Since when the locks have been seen free while another's turn was there.
  std::optional<Clock::time_point> freeSince;

  // Claims the turn once this writer has waited long: whether it holds it.
  bool Claim(int folder, Clock::time_point now);
  // Whether another's live turn file keeps this writer from trying (see MayTry).
  bool KeptBack(int folder, const DataFileAt& data, int fcntlFd, Clock::time_point now);
  // Whether another's turn, whose holder lives, still keeps this writer back: not once the locks
  // have stayed free for kTurnGiveWay without its holder taking them (it is then removed).
  bool LiveTurnKeepsBack(int folder, const DataFileAt& data, int fcntlFd, Clock::time_point now);
};

Turn::Turn(const DataFileAt& data) : state_(new State) {
  State& s = *state_;
  s.dataName = data.name;
  s.dataPath = data.path;
  s.names = data.names;
  (void)::fstat(data.folder, &s.folder);
  s.name = NameBeside(data.name, kTurnTag);
  s.path = NameBeside(data.path, kTurnTag);
  s.start = Clock::now();
}

Turn::~Turn() = default;

bool Turn::For(const DataFileAt& data) const {
  struct stat folder {};
  return data.name == state_->dataName && ::fstat(data.folder, &folder) == 0 &&
         SameFile(folder, state_->folder);
}

Watch& Turn::LockWatch() { return state_->lockWatch; }

bool Turn::MayTry(int folder, bool holdsFcntl, int fcntlFd) {
  State& s = *state_;
  const DataFileAt data{folder, s.dataName, s.dataPath, s.names};
  const int err = errno;
  const auto now = Clock::now();
  const bool may = s.Claim(folder, now) || holdsFcntl || !s.KeptBack(folder, data, fcntlFd, now);
  if (!may) CountTurnWait();
  errno = err;
  return may;
}

bool Turn::State::Claim(int folder, Clock::time_point now) {
  // A turn that gave way (see kTurnGiveWay) is claimed again.
  if (held && held->Removed()) held.reset();
  if (held) return true;
  if (now - start < kTurnAfter) return false;
  bool heldNot = false;
  if (!made) made = std::make_unique<MarkedFile>(folder, name, OwnText(), names);
  held = PlaceAndHold(*made, folder, name, path, heldNot);
  return held != nullptr;
}

bool Turn::State::KeptBack(int folder, const DataFileAt& data, int fcntlFd,
                           Clock::time_point now) {
  switch (Judge(folder, name, data, watch)) {
    case Verdict::Stale:
      // Left by a writer that died waiting, or by another computer: it goes, as a lock file would.
      RemoveIfItIs(folder, name, [this](const struct stat& st, const std::string& t) {
        return IsJudged(watch, st, t);
      });
      watch.seen = false;
      return false;
    case Verdict::OtherName:
      // Orders nobody; removed where the folder lets us, so that a turn can be claimed.
      RemoveOtherName(folder, name, watch.st);
      return false;
    case Verdict::Held:
      // A file there that cannot be read orders nobody.
      return watch.seen && LiveTurnKeepsBack(folder, data, fcntlFd, now);
    default:  // gone, or a file of that name that is not a turn file: it orders nobody
      return false;
  }
}

bool Turn::State::LiveTurnKeepsBack(int folder, const DataFileAt& data, int fcntlFd,
                                    Clock::time_point now) {
  // The lock file is watched meanwhile; one that no live holder holds leaves the locks free for the
  // turn's holder to take.
  const Verdict lock = Judge(folder, LockFileName(dataName), data, lockWatch);
  if (lock == Verdict::Held || !FcntlFree(fcntlFd)) {
    freeSince.reset();
    return true;
  }
  if (!freeSince) freeSince = now;
  if (now - *freeSince < kTurnGiveWay) return true;
  // Its holder is not taking the free locks: the turn gives way, for every writer. One that stays
  // (the folder does not let this account remove it) orders nobody, and is remembered as a dead
  // lock file is, so that it costs no other store of the run a wait.
  const struct stat judged = watch.st;
  const Removal removal =
      RemoveIfItIs(folder, name, [&judged](const struct stat& st, const std::string&) {
        return SameFile(judged, st);
      });
  if (removal == Removal::Refused)
    RememberDead(folder, name, LookOf(watch.st, watch.text), Verdict::Stale);
  watch.seen = false;
  freeSince.reset();
  return false;
}

}  // namespace vb::io
