/*
 * Holds the term and definition texts of every entry in compact form, with "{n}" codes for single
 * characters, and turns them into a table of strings indexed from 1. FillDefinitionsTable is the
 * only entry point. Expand runs only inside its one-time initializer, so a malformed code stops
 * the program the first time any table is filled, not when the broken text would be shown. Every
 * later call just copies the finished table into the caller's.
 */
#include "problems/elementary/definitions_table.h"

#include <cctype>

#include "platform/wait.h"

namespace {

// {n} stands for the single character with code n, so that the texts read as they print.
struct Entry {
  // Expanded into string 3e - 2 of the table, the TERM of entry e.
  const char* term;
  // Expanded into string 3e - 1, the DEFINITION of entry e.
  const char* definition;
};

// The size comes from kDefinitionEntries, so a list with more than 100 initializers does not
// compile. Entry e of the table is kEntries[e - 1]. The entry numbers in the pair lists of
// definitions_table.h count positions here from 1, so inserting, removing or reordering entries
// changes which entries those pairs keep apart.
constexpr Entry kEntries[kDefinitionEntries] = {
    {"Angle", "the figure formed by two rays with a common vertex"},
    {"Complementary angles", "two angles whose measures add up to 90 degrees"},
    {"Supplementary angles", "two angles whose measures add up to 180 degrees"},
    {"Initial side of an angle", "the ray at which the rotation forming an angle starts"},
    {"Terminal side of an angle", "the ray at which the rotation forming an angle stops"},
    {"Negative angle", "an angle formed by a clockwise rotation"},
    {"Positive angle", "an angle formed by a counterclockwise rotation"},
    {"Coterminal angles", "angles in standard position that have the same terminal side"},
    {"Acute angle", "an angle less than a right angle"},
    {"Obtuse angle", "an angle greater than a right angle and less than a straight angle"},
    {"Vertex of an angle", "the common endpoint of the two rays that form an angle"},
    {"One degree", "the measure of an angle that is 1/360 of a complete rotation"},
    {"Right angle", "an angle whose measure is 90 degrees"},
    {"Quadrants", "the four regions into which the coordinate axes divide the plane"},
    {"Sine of an acute angle", "in a right triangle, opposite side over hypotenuse"},
    {"Cosine of an acute angle", "in a right triangle, adjacent side over hypotenuse"},
    {"Tangent of an acute angle",
     "in a right triangle, opposite side over adjacent side"},
    {"Cosecant of an acute angle",
     "in a right triangle, hypotenuse over opposite side"},
    {"Secant of an acute angle", "in a right triangle, hypotenuse over adjacent side"},
    {"Cotangent of an acute angle",
     "in a right triangle, adjacent side over opposite side"},
    {"Hypotenuse", "the side of a right triangle opposite the right angle"},
    {"Radius", "the distance from the center of a circle to any point on the circle"},
    {"Circle of radius r and center p",
     "the set of all points in a plane at the distance r from the point p"},
    {"A fundamental trigonometric identity", "sin^2^({129}) + cos^2^({129}) = 1"},
    {"Unit circle", "the circle of radius 1 whose center is the origin"},
    {"One radian", "the central angle whose arc has the same length as the radius"},
    {"{249} radians", "180 degrees"},
    {"2{249} radians", "360 degrees"},
    {"{249}/3 radians", "60 degrees"},
    {"Period of f(x)", "any positive p such that f(x + p) = f(x) for every x"},
    {"Fundamental period of f(x)",
     "the smallest positive number p such that f(x + p) = f(x) for every x"},
    {"Trigonometric addition formulas",
     "sin(A+B) = sinAcosB + cosAsinB, cos(A+B) = cosAcosB - sinAsinB"},
    {"Trigonometric subtraction formulas",
     "sin(A-B) = sinAcosB - cosAsinB, cos(A-B) = cosAcosB + sinAsinB"},
    {"Trigonometric double angle formulas", "sin(2A) = 2sinAcosA and cos(2A) = 1 - 2sinAsinA"},
    {"Trigonometric half angle formulas",
     "tan(A/2) = (1 - cosA)/sinA and tan(A/2) = sinA/(1 + cosA)"},
    {"Inverse sine function = arcsin(x)", "y in [-90,90] degrees, sin y = x"},
    {"Inverse tangent function = arctan(x)",
     "y in (-90,90) degrees, tan y = x"},
    {"Inverse cosine function = arccos(x)", "y in [0,180] degrees, cos y = x"},
    {"Law of sines in an oblique triangle with sides a,b and opposite angles A, B",
     "a/sin(A) = b/sin(B)"},
    {"Law of cosines in an oblique triangle with sides a,b,c and opposite angle C",
     "c^2^ = a^2^ + b^2^ - 2(ab)cos(C)"},
    {"The amplitude of the function y{255}={255}(a)sin(bx)", "a"},
    {"The frequency of the function y{255}={255}(a)sin(bx)", "b/2{249}"},
    {"Complex number", "a+bi where a is real, b is real, and i={133}(-1)"},
    {"Real axis", "the horizontal axis of the complex plane"},
    {"Imaginary axis", "the vertical axis of the complex plane"},
    {"i", "{133}(-1)"},
    {"Complex conjugate of a+bi", "the number a-bi, made by changing the sign of the imaginary part"},
    {"The real part of a+bi", "a"},
    {"The imaginary part of a+bi", "b"},
    {"(a+bi) + (c+di)", "(a+c) + (b+d)i"},
    {"(a+bi) - (c+di)", "(a-c) + (b-d)i"},
    {"(a+bi) {248} (c+di)", "(ac-bd) + (ad+bc)i"},
    {"(a+bi) / (c+di)", "[(ac+bd) + (bc-ad)i] / (c^2^+d^2^)"},
    {"Absolute value of a+bi", "{133}(a^2^ + b^2^)"},
    {"a+bi = a-bi", "true exactly when b = 0, that is, when a+bi is a real number"},
    {"Vector", "a quantity that has both magnitude and direction"},
    {"Equal vectors", "vectors that have the same magnitude and the same direction"},
    {"Unit vector", "a vector whose magnitude is 1"},
    {"Parallel vectors", "nonzero vectors whose directions are the same or opposite"},
    {"Vector (a,b)", "the vector with horizontal component a and vertical component b"},
    {"(a,b) + (c,d)", "(a+c,b+d)"},
    {"(a,b) - (c,d)", "(a-c,b-d)"},
    {"Inner product of (a,b) and (c,d)", "ac + bd"},
    {"Magnitude of a vector (a,b)", "{133}(a^2^ + b^2^)"},
    {"General exponential function", "a^x^ with x real and a > 0"},
    {"General increasing exponential function", "a^x^ with x real and a > 1"},
    {"General decreasing exponential function", "a^x^ with x real and 0 < a < 1"},
    {"Natural exponential function", "e^x^ with x real and e = 2.71828..."},
    {"General logarithmic function", "log{250}a{250}x with x real and a > 0"},
    {"General increasing logarithmic function", "log{250}a{250}x with x real and a > 1"},
    {"General decreasing logarithmic function", "log{250}a{250}x with x real and 0 < a < 1"},
    {"Common logarithmic function", "log{250}10{250}x with x real"},
    {"Natural logarithmic function", "log{250}e{250}x with x real and e=2.718..."},
    {"Trigonometric form of a complex number", "r(cos({129}) +isin({129}))"},
    {"DeMoivre's theorem", "[r(cos{129} +isin{129})]^n^ = r^n^[cosn{129} + isinn{129}]"},
    {"Independent events A and B", "events for which P(A and B) = P(A)P(B)"},
    {"Fundamental counting principle",
     "m ways for one task and n for another give mn ways for both"},
    {"Permutation of r elements of a set S having n elements",
     "an ordered arrangement of r different elements chosen from S"},
    {"Combination of r elements of a set S having n elements",
     "a subset of S with r elements, chosen without regard to order"},
    {"Number of permutations of r elements of a set S",
     "n!/(n-r)! where n is the number of elements of S"},
    {"Number of combinations of r elements of a set S", "n!/[(n-r)!r!]"},
    {"Probability of an event E",
     "outcomes in E divided by all outcomes, when all are equally likely"},
    {"Mutually exclusive events A & B", "events that cannot both occur at the same time"},
    {"Probability of the complement of E", "1 - P(E)"},
    {"Binomial theorem", "expansion of (a + b)^n^"},
    {"n!/[(n-r)!r!]", "the binomial coefficient C(n,r), read n choose r"},
    {"Pascal's triangle", "triangular array: 1s on the edges, inner ones the sum of the two above"},
    {"Principle of mathematical induction for a set of statements p(n)",
     "if p(1) holds and p(k) implies p(k+1) for each k, every p(n) holds"},
    {"Axiom of mathematical induction for a set S of positive integers",
     "S contains every positive integer if 1 is in S and k in S puts k+1 in S"},
    {"Infinite sequence", "a function whose domain is the set of positive integers"},
    {"nth partial sum of an infinite sequence", "the sum of the first n terms of the sequence"},
    {"Arithmetic mean of A and B", "(A + B)/2"},
    {"Geometric mean of A and B", "{133}(AB)"},
    {"Arithmetic sequence s(k)", "a sequence in which s(k) - s(k-1) is the same for every k > 1"},
    {"Geometric sequence s(k)", "a sequence in which s(k)/s(k-1) is the same for every k > 1"},
    {"nth term of an arithmetic sequence s(k)", "s(1) + (n-1)d where d = s(k) - s(k-1)"},
    {"nth partial sum of an arithmetic sequence s(k)", "(n/2){248}[s(1) + s(n)]"},
    {"nth term of a geometric sequence s(k)", "s(1){248}r^(n-1)^ where r = s(k)/s(k-1)"},
    {"nth partial sum of a geometric sequence s(k)", "s(1)(1-r^n^)/(1-r) where r =s(k)/s(k-1)"},
    {"Sum of an infinite geometric sequence s(k)", "s(1)/(1-r) where r = s(k)/s(k-1) and -1 < r < 1"},
};

// "{n}" becomes the character with code n.
std::string Expand(const char* text) {
  // Built one character at a time; a code of several text characters adds a single character.
  std::string out;
  // Walks the text up to its terminating NUL.
  for (const char* p = text; *p; ++p) {
    // Only '{' starts a code; any other character, including a '}' with no '{' before it, is
    // copied as it stands.
    if (*p == '{') {
      // close moves past the digits that follow the brace and stops on the first non-digit.
      const char* close = p + 1;
      while (std::isdigit(static_cast<unsigned char>(*close))) ++close;
      // A code must have one to three digits closed by '}'. For "{249}", close ends at p + 4, so
      // it passes. "{}" fails because close == p + 1. "{1234}" fails because close - p is 5. An
      // unclosed "{12" at the end fails because *close is the NUL.
      if (*close != '}' || close == p + 1 || close - p > 4)
        vb::StopProgram(std::string("DefinitionsTable: a broken code in \"") + text + "\"");
      // The digits between the braces become one char with that code; for "{129}" a single byte of
      // value 129 is appended.
      out += static_cast<char>(std::stoi(std::string(p + 1, close)));
      // Setting p to the '}' makes the loop's ++p carry on with the character after the code.
      p = close;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// The caller's table is overwritten whole, so whatever it held before is lost.
void FillDefinitionsTable(DefinitionStrings& table) {
  // A function-local static, built on the first call only (C++ makes that initialization happen
  // once even with several threads). Later calls skip Expand altogether.
  static const DefinitionStrings kFilled = [] {
    DefinitionStrings t;
    // Entry e fills three consecutive slots: e = 1 fills 1, 2 and 3, and e = 100 fills 298, 299
    // and 300. Index 0 keeps the empty string of a default-constructed std::string.
    for (int e = 1; e <= kDefinitionEntries; ++e) {
      t[3 * e - 2] = Expand(kEntries[e - 1].term);
      t[3 * e - 1] = Expand(kEntries[e - 1].definition);
      // The third string of each entry is always empty; it is set explicitly so that every index
      // from 1 to 300 is written.
      t[3 * e] = "";
    }
    return t;
  }();
  // Copies all 301 strings, index 0 included, into the caller's array.
  table = kFilled;
}
