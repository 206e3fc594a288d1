#pragma once

#include "engine/logged_in.h"

namespace testing_support {

// Makes the engine see `who` as logged in, as the program's wiring does after a login.
inline void SetLoggedIn(LoggedInStudent who) {
  gLoggedInStudent = [who] { return who; };
}
inline void ClearLoggedIn() { gLoggedInStudent = nullptr; }

}  // namespace testing_support
