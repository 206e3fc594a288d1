#pragma once

// The test backdrop: a full-size window behind the test. Its timer's first tick opens the set-up
// dialog and then runs the whole test inside that tick (the modules' waits process events from
// there); when the test ends or is abandoned the backdrop shows the main menu and unloads itself.
// It stands behind the set-up and the results; while the problems are given, the problem screen,
// of the same size and place, stands in its stead.

#include <QTimer>

#include <string>

#include "platform/form.h"

class frmTestMenu : public vb::FormOf<frmTestMenu> {
  Q_OBJECT
 public:
  frmTestMenu();

  QTimer* Timer1;

  void Timer1_Timer();
  // The composed test, then one module call per problem, the results and the record.
  void RunTest();
  // Fills mTestList from gTestKind and gAreaProblemCount.
  void BuildTestList();

  // Two characters per problem, the type with a leading zero ("05", "17"), in the order given.
  const std::string& TestList() const { return mTestList; }

 protected:
  void Form_Load() override;
  void Form_QueryUnload(int& cancel, int mode) override;

 private:
  void EndTest();

  std::string mTestList;
};
