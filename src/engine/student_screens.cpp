/*
 * Runs the login that gStudentScreens holds for site mode 2 or 3, or otherwise shows frmLogo
 * modally.
 */
#include "engine/student_screens.h"

#include "engine/frmLogo.h"
#include "engine/site.h"

void ShowLogin() {
  const std::function<void()>& login =
      gSiteMode == 2 ? gStudentScreens.rosterLogin
                     : gSiteMode == 3 ? gStudentScreens.networkLogin : std::function<void()>();
  if (login)
    login();
  else
    frmLogo::Get().Show(vb::vbModal);
}
