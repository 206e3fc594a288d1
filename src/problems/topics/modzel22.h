#pragma once

// Problem types 24 ("Series: Numerical") and 27 ("Word problems: Series"). Every problem is about
// one arithmetic or geometric series of ten whole-number terms. A fact problem gives three facts
// (terms, the common difference or ratio, the sum of a run of terms) with one value read as "X";
// a means problem asks for the terms between two given ones. Type 27 tells the same problems as
// the story of someone who buys things every year. The answers are texts: a number, a term
// number or a list of numbers.

#include <array>
#include <string>

#include "problems/cycle/problem_cycle.h"

class MODZEL22 : public ProblemCycle {
 public:
  MODZEL22();

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;

  // Problem building (modzel22.cpp, modzel22_facts.cpp, modzel22_means.cpp).
  void BuildSeriesProblem();
  void WriteParameterTexts();
  void ChooseFacts();
  void DrawFactKinds();
  void ReplaceAskedValue();
  void WriteFactSentences();
  void WriteStorySentences();
  std::string StoryFirstLine() const;
  void MakeTermNumberChoices();
  void MakeWrongChoices();
  void BuildMeansProblem();
  std::string MeanCandidateTerm(int c, int n);
  void ChooseAnswerBoxLayout();
  bool FitBoxTexts();

  // Soundness (modzel22_checks.cpp): true when the box texts differ, the shown facts fix the
  // answer and no box but the right one (or none, when "None of the above" is right) states a
  // correct answer.
  bool ProblemIsSound() const;
  bool BoxTextsDiffer() const;
  bool FactsFixTheAnswer() const;
  bool ListFitsTheMeans(const std::string& list) const;
  long long RunSum(int first, int last) const;

  // The question (modzel22_show.cpp).
  void PrintNumericalQuestion();
  void PrintStoryQuestion();

  // The explanation (modzel22_explanation.cpp).
  void BuildSeriesExplanation();
  bool WidthCheck();
  void BuildMeansParagraphs();
  std::string NumberedEquation(int i, int kind);

  std::array<std::string, 13> SeriesWords{};  // 1..12
  int SeriesKind = 1;                         // 1 arithmetic, 2 geometric
  int ParameterRange = 9;
  // 1 A1, 2 d or r, 3 first summed term s (means: the number of means), 4 m, 5 e, 6 the sum.
  std::array<long long, 7> SeriesParams{};
  std::array<long long, 11> SeriesTerms{};  // A1..A10
  std::array<std::string, 11> TermNumberTexts{};
  std::array<std::string, 11> TermTexts{};
  std::array<std::string, 7> ParamTexts{};
  std::array<std::string, 4> GivenTermNumbers{};
  std::array<std::string, 4> GivenTermValues{};
  std::array<int, 4> FactKinds{};  // 1..3 terms, 4 d or r, 5 the sum
  std::array<std::string, 6> FactSentences{};
  int AskedFact = 0;
  // Which value of the facts reads "X".
  enum class Asked { Any, TermNumber, TermValue, Step, FirstSummed, Sum, LastSummed };
  Asked AskedValue = Asked::Any;
  std::string AskedText;
  int NumericAnswer = 1;
  int WordProblem = 0;
  bool MeansProblem = false;
  std::string Buyer, ItemWord;
  std::string SeriesAdjective, SeriesPhrase, CommonWord;
  std::array<std::string, 11> QuestionLines{};
  int QuestionLineCount = 0;
  bool MeansAsked = false;
  std::array<double, 6> CandidateValues{};  // 1..5
  std::array<double, 6> WrongOffsets{};     // 2..5
  double DecimalScale = 1;
  int JitterFlag = 1;
  double RoundingUnit = 0;
  int MeanStart = 1;
  std::array<long long, 6> MeanFirstTerms{};
  std::array<long long, 6> MeanSteps{};

  // What a problem that replaces a refused one keeps besides SeriesKind, MeansProblem and the
  // number of means (BuildProblem): "None of the above", and the asked value once a problem
  // passed the width check (Any before).
  bool mNoneRight = false;
  Asked mKeptAsked = Asked::Any;

  std::array<std::string, 9> ExplanationParagraphs{};  // 1..ParagraphCount
  int ParagraphCount = 0;
  bool ExplanationBuilt = false;
  bool StepGiven = false;
  bool EquationsTrimmed = false;  // the two-row equations lose their first character once
  bool EquationTooWide = false;
  std::string StepLetter;
};
