#pragma once

#include <functional>

// The roster and records screens belong to the student subsystem, which builds on the engine;
// the program's wiring (src/app) hands them to the engine at start-up.
struct StudentScreens {
  std::function<void()> rosterLogin;     // single-user login (mode 2)
  std::function<void()> networkLogin;    // network login (mode 3)
  std::function<void()> rosterEditor;    // "Manage Student &Names"
  std::function<void()> recordsManager;  // "Manage Student &Records"
};

inline StudentScreens gStudentScreens;

// The login of the record-keeping mode, which shows the splash screen first. Without the student
// subsystem (or in mode 1) only the splash screen shows.
void ShowLogin();
