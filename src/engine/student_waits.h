#pragma once

// The waits of a problem module and the feedback dialog, each of which takes its answer from
// gAutoResponder instead when one is set (headless runs; see contract.h). After every wait the
// caller tests gReturnToMainMenu.

// gAnswerLetterMode = -1, gResponse = "0", then until an answer box (or "Return to Main Menu")
// posts something.
void AwaitAnswer();
// "Click to Proceed" (WaitForProceed).
void AwaitProceed();
// "See More" / "Stop" between two pages of an explanation: gResponse ends as "E1" or "E2" (or "1"
// with gReturnToMainMenu set).
void AwaitPageChoice();
// ShowAnswerResult: counts the answer unless it is a retry; the choice is in gCorrectFormChoice.
void GiveAnswerFeedback(int isCorrect, int problemType);
// ShowChoicesAfterExplanation: the choice is in gCorrectFormChoice.
void OfferChoicesAfterExplanation(int problemType);
