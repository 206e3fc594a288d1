#pragma once

namespace vb {

// Leaves out Qt's note that XDG_RUNTIME_DIR is not set (a program started from a plain terminal or
// an account without a login session): Qt then makes a private folder of its own, so nothing is
// wrong, and the note would stand first on the standard error stream, before the lines that name
// what the installer must mend. Every other message goes on as before. Called before QApplication.
void LeaveOutRuntimeFolderNote();

}  // namespace vb
