#pragma once

namespace vb {

// Called once the QApplication exists. Qt sets the process locale from the environment, and the
// C library then writes and reads numbers with the desktop's decimal comma; this puts numbers back
// to the C locale, so the program shows the same numbers on every desktop. Text (LC_CTYPE) keeps
// the desktop's setting.
void KeepNumbersInCLocale();

}  // namespace vb
