#pragma once

// The session records of this run, practice sessions and tests, one line each ("See Session
// Records" on the main menu, which stays visible under it).

#include <QLabel>
#include <QPushButton>

#include <array>

#include "platform/form.h"
#include "platform/row_list.h"

class frmSessionResults : public vb::FormOf<frmSessionResults> {
  Q_OBJECT
 public:
  frmSessionResults();

  QLabel* Label2;
  std::array<QLabel*, 5> Label1{};  // 0..4
  vb::RowList* lstSessionResults;
  QPushButton* cmdMainMenu;

  // Fills the list from the session list.
  void ListSessionRecords();
  void cmdMainMenu_Click();

 protected:
  void Form_Load() override;
  void Form_Activate() override;
};
