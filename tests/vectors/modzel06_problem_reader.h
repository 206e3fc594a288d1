#pragma once

// What a type 16 problem asks, read back from the panel text of its transcript, and the answer
// worked out from the vectors it shows.

#include <optional>
#include <string>
#include <vector>

#include "support/vector_texts.h"

namespace modzel06_test {

enum class Asked { ScaledPair, CrossNorm, Dot, Quadrant, UnknownVector };

struct Type16Question {
  Asked asked = Asked::ScaledPair;
  testing_support::ShownVector u, v;  // as shown (v is c in the unknown-vector question)
  std::string uText, vText;
  int scale = 1;
  bool difference = false;
  bool hasFigure = false;
};

// nullopt when the panel matches no question of the type.
std::optional<Type16Question> ReadType16Question(const std::vector<std::string>& panel);

// The answer of a pair question (k(U+V), k(U-V), or the unknown V).
testing_support::ShownVector PairAnswer(const Type16Question& q);
// The norm of the cross product or the dot product.
double ProductAnswer(const Type16Question& q);
// "I".."IV".
std::string QuadrantAnswer(const Type16Question& q);

// Whether a box text states the answer.
bool BoxStatesAnswer(const Type16Question& q, const std::string& box);

}  // namespace modzel06_test
