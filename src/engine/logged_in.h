#pragma once

#include <functional>
#include <string>

// Who is logged in, as the session records need it. The logins belong to the student subsystem,
// which builds on the engine, so the program's wiring (src/app) sets gLoggedInStudent to read
// them; while it is unset nobody is logged in.
struct LoggedInStudent {
  std::string className;    // the network class; empty in the other modes
  std::string studentName;  // empty when nobody is logged in
  int classNumber = 0;      // 99 in the single-user mode, 0 when nobody is logged in
  int studentNumber = 0;
};

inline std::function<LoggedInStudent()> gLoggedInStudent;

inline LoggedInStudent LoggedIn() {
  return gLoggedInStudent ? gLoggedInStudent() : LoggedInStudent{};
}
