#include "app/wiring.h"

#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data_file_names.h"
#include "engine/data_file_words.h"
#include "engine/logged_in.h"
#include "engine/session_record.h"
#include "engine/site.h"
#include "engine/student_screens.h"
#include "platform/msgbox.h"
#include "platform/data_files/data_file_trust.h"
#include "platform/data_files/recordfile.h"
#include "records/frmLogin.h"
#include "records/frmNetworkLogin.h"
#include "records/frmRecords.h"
#include "records/frmStudents.h"
#include "records/login_state.h"
#include "records/network_lists.h"
#include "records/roster_file.h"

void WireProgram() {
  gStudentScreens.rosterLogin = [] { frmLogin::Get().Show(vb::vbModal); };
  gStudentScreens.networkLogin = [] { frmNetworkLogin::Get().Show(vb::vbModal); };
  gStudentScreens.rosterEditor = [] { frmStudents::Get().Show(vb::vbModal); };
  gStudentScreens.recordsManager = [] { frmRecords::Get().Show(vb::vbModal); };
  gLoggedInStudent = [] {
    return LoggedInStudent{gClassName, gStudentName, gClassNumber, gStudentNumber};
  };
  // The roster and lists are given as long to answer as the records file is to take the record.
  gSessionRecordRefusal = [](const LoggedInStudent& who) -> std::string {
    if (gSiteMode == 2)
      return LoggedInStudentGone(who.studentName, who.studentNumber, gRecordsFilePatience);
    if (gSiteMode == 3)
      return LoggedInNetworkStudentGone(who.className, who.classNumber, who.studentName,
                                        who.studentNumber, gRecordsFilePatience);
    return "";
  };

  // A folder that refuses locks refuses them every time: each file is named once in the run.
  gUnlockedStoreNotice = [told = std::make_shared<std::set<std::string>>()](
                             const std::string& path, const vb::FileProblem& problem) {
    if (!told->insert(path).second) return;
    const std::string why = FileProblemWords(problem);
    vb::MsgBox("The file\r" + path +
                   "\rcannot be locked: the folder it is in allows no file locks (some network "
                   "shares do not), and no lock file can be made beside it" +
                   (why.empty() ? "" : ": " + why) + ".\r\rWhen two computers "
                   "store a session record in this file at the same moment, what one of them "
                   "writes may be lost. Records cannot be erased and the student list cannot be "
                   "changed in this folder. Ask the network administrator to allow file locking "
                   "on this folder.",
               vb::vbExclamation);
  };

  // Students' sessions write the records file: under any other data file's name it is refused.
  vb::io::SetFilesEveryStudentWrites({kRecordsFileName});

  // Told at every look-up of the name; each text said once in the run (the file made beside
  // another account's spelling changes nothing in what is said).
  gSpellingsNotice = [told = std::make_shared<std::set<std::string>>()](
                         const vb::SpellingsFound& found) {
    const std::vector<std::string>& paths = found.holding;
    const std::string& used = found.used;
    // Each file with its owner (a link's own, as the spellings are ranked), so that the
    // administrator knows whose to keep.
    const auto owned = [](const std::string& path) {
      struct stat entry {};
      return ::lstat(path.c_str(), &entry) == 0
                 ? path + ", made by " + AccountWords(entry.st_uid)
                 : path;
    };
    std::string list, others;
    for (const auto& p : paths) list += owned(p) + "\r";
    for (const auto& passed : found.passedOver) others += PassedOverWords(passed) + "\r";
    const bool strangers = !found.passedOver.empty();
    std::string text;
    if (paths.size() > 1)
      text =
          "The data folder holds more than one file of the same name, spelt with different "
          "capitals, and each of them holds data:\r" +
          list + "\r";
    else if (paths.size() == 1 && paths.front() != used)
      text =
          "The data folder holds a file of the same name, spelt with other capitals, that holds "
          "data:\r" +
          list + "\r";
    if (strangers)
      text +=
          "The data folder holds a file of the same name, spelt with other capitals, that the "
          "program does not use for who made it or who may write it:\r" +
          others + "\r";
    if (used.empty()) {
      text += "The program uses none of them and leaves them as they are.";
      if (told->insert(text).second) vb::MsgBox(text, vb::vbExclamation);
      return;
    }
    // Said once whether or not the file used has been made yet.
    if (told->insert(text + used).second)
      vb::MsgBox(text + "The program uses only\r" + owned(used) +
                     "\rand leaves the others as they are.",
                 vb::vbExclamation);
  };
}
