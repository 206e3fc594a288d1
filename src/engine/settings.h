#pragma once

#include <string>

// The installation's settings, read once at start-up from lumareth.ini beside the executable.
struct InstallSettings {
  int siteMode = 1;           // 1 no student records, 2 single-user roster, 3 network classes
  std::string supportWeb;     // technical-support web address; empty when there is none
  std::string supportPhone;   // technical-support telephone; empty when there is none
  int scrambleOffset = 10;    // what the writer of the network student list adds to each character
};

// Reads the settings file; a missing file or a bad value gives the default for that value. A
// missing file is named on stderr, with the mode that follows from it. A Mode
// other than 1, 2 or 3 and a ScrambleOffset that is not a whole number from 0 to 165 (the most a
// password's characters can be raised by within one byte) are named, with the value used instead,
// in one line each on stderr, and so is every key the program does not read (a misspelt key or
// section).
InstallSettings ReadInstallSettings(const std::string& iniPath);

// The folder the program runs from, ending in "/". Tests point it at a folder of their own.
std::string ProgramFolder();
inline std::string gProgramFolderForTesting;

inline InstallSettings gInstallSettings;
