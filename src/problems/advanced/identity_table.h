#pragma once

// The identity table of the comprehensive identity problems (MODZEL16) and the text operations
// that rewrite expressions with it.
//
// Expressions are plain display strings: a function name (sin cos tan sec csc cot) followed by
// its argument (A, B, 2A, <192>A, .25A, (A+B), 2(A-B), (2A+B) ...); code 145 between a name and
// its argument squares the function; side by side is a product and code 248 an explicit one;
// "/", "+", "-" and the brackets ( ) [ ] { } as usual; code 133 takes the root of the bracket
// that follows, "(" 191 ")" is a plus-or-minus sign in front of it; code 192 is one half, as a
// number or as an angle coefficient (shown as 189, the font's one-half sign).

#include <array>
#include <string>

inline constexpr char kSquaredCode = '\x91';  // 145, a superscript 2
inline constexpr char kProductDotCode = '\xF8';  // 248
inline constexpr char kOneHalfCode = '\xC0';  // 192, one half inside expressions
inline constexpr char kPlusMinusCode = '\xBF';  // 191
inline constexpr char kOneHalfShownCode = '\xBD';  // 189, the display font's one-half sign

// Entries 1 to 86 (0 unused):
//   1-24   squared compound angles: f(X)f(X) and f<145>(X), f = sin cos sec tan csc cot,
//          X = (A+B) for 1-12 and (A-B) for 13-24
//   25-53  the equivalent forms of the thirteen groups
//   54-59  scaling coefficients as (text, value): 2, 4 and one half
//   60-72  the simple forms S(1)..S(13)
//   73-86  normalization pairs (pattern, replacement)
using IdentityTable = std::array<std::string, 87>;

inline constexpr int kGroupCount = 13;

// The table as the module fills it at every new problem.
const IdentityTable& IdentityTableLiterals();

// The entry of the simple form S(g), g = 1..13.
inline int SimpleFormEntry(int group) { return 59 + group; }

// The equivalent forms of group g: entries first .. first + count - 1.
struct EquivalentForms {
  int first;
  int count;
};
EquivalentForms EquivalentFormsOf(int group);

// Every occurrence of pattern, from left to right, replaced; inserted text is not searched again.
std::string ReplaceOccurrences(const std::string& text, const std::string& pattern,
                               const std::string& replacement);

// Every letter A replaced by argument ("A", "(A+B)" or "(A-B)"); "A" leaves the text unchanged.
std::string SubstituteArgument(const std::string& text, const std::string& argument);

// Products of a function with itself written as squares, and {1/2}<248> as one half; the
// compound-angle pairs (entries 1-24) only when productGroupUsed is 1.
std::string NormalizePowers(const std::string& text, const IdentityTable& table,
                            int productGroupUsed);

// Every angle letter `letter` scaled once: a coefficient 2 or one half in front of it is
// multiplied by factor (and left out when it becomes 1), any other letter gets coefficientText.
std::string ScaleAngleLetter(const std::string& text, char letter,
                             const std::string& coefficientText, double factor);
