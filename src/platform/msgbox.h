#pragma once

// Message boxes and input boxes with the button sets and return codes the program's code uses.

#include <functional>
#include <optional>
#include <string>

class QString;

namespace vb {

enum : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbAbortRetryIgnore = 2,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
  vbCritical = 16,
  vbQuestion = 32,
  vbExclamation = 48,
  vbInformation = 64,
  vbDefaultButton2 = 256,
  vbDefaultButton3 = 512,
};

enum : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Text and title are program bytes. Without a title the application's name is the title;
// an empty title stays empty. `unbroken`, a part of the text (a file's path), is shown whole on a
// line of its own, the box made wide enough for it as far as the screen lets it grow; the text
// itself is not changed. `shown`, when given, gets a function that closes the box (as Esc does)
// while it is up, and does nothing once it is gone.
int MsgBox(const std::string& prompt, int buttons = vbOKOnly,
           const std::optional<std::string>& title = std::nullopt,
           const std::string& unbroken = "",
           const std::function<void(std::function<void()> close)>& shown = nullptr);

// Cancel gives "".
std::string InputBox(const std::string& prompt, const std::optional<std::string>& title = std::nullopt,
                     const std::string& defaultText = "");
// The same, but while `refusal` finds fault with the text as typed (before it becomes program
// bytes), OK shows what it says instead of closing, and the box stays open with the text.
std::string InputBox(const std::string& prompt, const std::optional<std::string>& title,
                     const std::string& defaultText,
                     const std::function<QString(const QString& typed)>& refusal);

void Beep();

}  // namespace vb
