// The explanation of MODZEL25: the whole definitions table, four entries a page, with "See More"
// and "Stop" between pages and "Click to Proceed" (the cycle's) only after the last.

#include <algorithm>

#include "display/lesson_markup.h"
#include "engine/explanation_text.h"
#include "engine/explanation_window.h"
#include "problems/elementary/modzel25.h"
#include "problems/elementary/modzel25_definition.h"

namespace {

constexpr int kEntriesPerPage = 4;
constexpr long kRed = 255;
constexpr int kGapAfterEntry = 15;

}  // namespace

void MODZEL25::WriteExplanation() {
  SelectEntryRange();
  mPageFirst = 1;
  mPageLast = std::min(kEntriesPerPage, mEntryCount);
  for (bool firstPage = true;; firstPage = false) {
    if (!firstPage) ExplanationHeading();
    WriteExplanationPage();
    if (mPageLast == mEntryCount) return;
    if (WaitPageChoice() == "E2") {
      mExplanationStopped = true;
      return;
    }
    mPageFirst += kEntriesPerPage;
    mPageLast = std::min(mPageLast + kEntriesPerPage, mEntryCount);
  }
}

void MODZEL25::WriteExplanationPage() {
  SetExpCursor(1, 1);
  gExpWrapWidth = 38;
  PrintExpFormatted("The following definitions are contained in this problem area:");
  PrintExpLine("");
  DrawExpBar(3, 1, 38, kRed, 3);
  for (int e = mPageFirst; e <= mPageLast; ++e, mReadPosition += 3) {
    PrintExpHangingWidth(ExpandSuperscriptChars("TERM: " + mDefinitionsTable[mReadPosition]), 7,
                         38);
    PrintExpFormattedPart("DEFN: ");
    PrintDefinition(mDefinitionsTable[mReadPosition + 1], ExplanationDefinitionPrinters());
    gExpY += kGapAfterEntry;
  }
}
