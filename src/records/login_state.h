#pragma once

#include <optional>
#include <string>

// The logged-in class and student, set only by the logins. Someone is logged in when
// gStudentName is not empty (in the network mode also gClassName). The numbers go into every
// session record: the class number is 99 in the single-user mode and 0 when nobody is logged in.
inline std::string gClassName;
inline std::string gStudentName;
inline int gClassNumber = 0;
inline int gStudentNumber = 0;

// Nobody logged in, as after "Skip Login": later session records stay in the session list only.
inline void EndLogin() {
  gClassName.clear();
  gStudentName.clear();
  gClassNumber = 0;
  gStudentNumber = 0;
}

// The network student's expected password, held only while the password dialog checks it:
// empty when the student has none, nothing (no value) when the stored field is damaged, which no
// typed password matches. Never shown, never written anywhere.
inline std::optional<std::string> gStudentPassword;

// Wipes the expected password's characters and forgets it.
inline void ForgetStudentPassword() {
  if (gStudentPassword) {
    volatile char* p = gStudentPassword->data();
    for (size_t i = 0; i < gStudentPassword->size(); ++i) p[i] = '\0';
  }
  gStudentPassword.reset();
}
