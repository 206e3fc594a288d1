#include "app/wiring.h"

#include "engine/logged_in.h"
#include "engine/student_screens.h"
#include "records/frmLogin.h"
#include "records/frmNetworkLogin.h"
#include "records/frmRecords.h"
#include "records/frmStudents.h"
#include "records/login_state.h"

void WireProgram() {
  gStudentScreens.rosterLogin = [] { frmLogin::Get().Show(vb::vbModal); };
  gStudentScreens.networkLogin = [] { frmNetworkLogin::Get().Show(vb::vbModal); };
  gStudentScreens.rosterEditor = [] { frmStudents::Get().Show(vb::vbModal); };
  gStudentScreens.recordsManager = [] { frmRecords::Get().Show(vb::vbModal); };
  gLoggedInStudent = [] {
    return LoggedInStudent{gClassName, gStudentName, gClassNumber, gStudentNumber};
  };
}
