#pragma once

// Problem types 18 and 19, "Vector Components I" and "II": a story about three velocities with
// U + V = W (two boats that crash and stick together, a boat on a lake with a current, two boats
// pulling a raft). Five of the six speeds and directions are given and the sixth is asked for;
// type 19 also hides the speed of one of the other two vectors, so that the student solves a
// system of four equations.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "problems/cycle/problem_cycle.h"

// floor(x * 1000 + 0.5) / 1000, the product formed in the precision of x.
double RoundThousandths(double x);
double RoundThousandths(float x);

class MODZEL13 : public ProblemCycle {
 public:
  MODZEL13();

  // The compass phrase of an angle from 0 to below 360 degrees (counterclockwise from East):
  // " 33.456" (code 143) " West of North", or " due North".
  std::string MakeDirectionPhrase(double a) const;

  // An angle drawn as u * 360 (single precision) and rounded to thousandths; one that rounds to
  // 360 is 0, due East.
  static double AngleOfDraw(float u);
  // The direction of W = (x, y), rounded to thousandths, from 0 to below 360: 90 or 270 when x is
  // 0; none for the zero vector.
  static std::optional<double> ResultantAngle(double x, double y);

  // What the question gives, vectors 1..3: a speed or an angle the question does not give is
  // empty. The asked quantity is AskedSlot's.
  struct Shown {
    std::array<std::optional<double>, 4> speed, angle;
  };
  // Every value of the asked quantity that the shown values allow (a speed, or an angle from 0
  // to below 360); type 19's hidden speed only with values above `leastHiddenSpeed`.
  static std::vector<double> SolveAsked(const Shown& shown, int askedSlot,
                                        double leastHiddenSpeed = 0);

 private:
  void InitTables() override;
  bool BuildProblem() override;
  void ShowProblem() override;
  void WriteExplanation() override;
  std::string MapBoxCodes(const std::string& text) override;

  void DrawVectors();
  bool MakeResultant();
  void MakeQuestionLines();
  void DrawDistractors();
  double DrawSpeed();
  double DrawAngle();
  static std::string Letter(int n);
  static double Apart(double a, double b, bool angles);
  Shown ShownValues() const;
  bool AnswerIsDetermined() const;
  void PrintQuestionLine(const std::string& line);
  void ExplainComponentSums();
  void ExplainSystem();
  std::string AngleFact(int n) const;
  std::string MagnitudeFact(int n) const;

  bool IsType19() const { return mTypeStr == "19"; }
  int Asked() const { return (AskedSlot - 2) / 2; }  // k, the asked vector
  bool SpeedAsked() const { return AskedSlot % 2 == 1; }

  std::array<std::string, 13> CompassPhrases{};  // 1..12
  std::array<double, 4> VectorSpeed{}, VectorAngle{}, VectorX{}, VectorY{};  // 1 U, 2 V, 3 W
  std::array<std::string, 4> DirectionPhrases{};
  int AskedSlot = 4;  // 4 U's direction, 5 U's speed, 6 V's direction ... 9 W's speed
  int Scenario = 1;   // 1 the crash, 2 the boat and the current, 3 the raft
  int HiddenVector = 0;  // type 19: the vector whose speed is not given
  std::array<std::string, 10> QuestionLines{};  // 1..9
  std::array<double, 6> CandidateValues{};      // 1..5
  std::string AskedName;
  std::string mCorrectAnswer;  // slot 1 as made, before any exchange for box E
};
