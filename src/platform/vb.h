// The numeric, string and random-number semantics the program's code was written against.
// Program strings are std::string of 8-bit codes (never UTF-8); positions are 1-based.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace vb {

// ---- Numbers --------------------------------------------------------------------------------

// Rounds half to even. Values outside int are a programming error (asserted); release builds clamp.
int CInt(double x);
int CLng(double x);

double Int(double x);  // toward minus infinity
double Fix(double x);  // toward zero

// a \ b and a Mod b: both operands are first rounded half to even. Division by zero is a
// programming error: asserted in debug builds; release builds give 0 rather than stop the program.
long long IntDiv(double a, double b);
long long Mod(double a, double b);  // the result takes the dividend's sign

// The leading numeric part: blanks, tabs and line feeds are ignored anywhere; decimal with
// optional exponent (E or D), or &H / &O; nothing numeric gives 0. Too large gives +-infinity.
double Val(const std::string& s);

// Str$: a leading blank for zero and positive numbers, "-" for negatives, then the shortest text
// (15 significant digits for a Double, 7 for a Single), no zero before the point of a fraction
// (" .5"), scientific form "1E+15" / "1.5E-05" where C's %G would switch to it.
std::string Str(double x);
std::string StrSingle(float x);
std::string StrLong(long long x);
inline std::string Str(float x) { return StrSingle(x); }  // a Single prints as a Single
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string Str(T x)
{
    return StrLong(static_cast<long long>(x));
}

// CStr: the same text without the blank in front of non-negative numbers.
std::string CStr(double x);
std::string CStrSingle(float x);
inline std::string CStr(float x) { return CStrSingle(x); }
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string CStr(T x)
{
    return std::to_string(static_cast<long long>(x));
}

// ---- Strings (1-based) ----------------------------------------------------------------------

int Len(const std::string& s);
std::string Mid(const std::string& s, int start);  // start >= 1; beyond the end gives ""
std::string Mid(const std::string& s, int start, int length);
std::string Left(const std::string& s, int n);
std::string Right(const std::string& s, int n);
// Position of find in s, 0 when absent; an empty find is found at start (0 when start > Len).
int InStr(const std::string& s, const std::string& find);
int InStr(int start, const std::string& s, const std::string& find);
int InStrRev(const std::string& s, const std::string& find);  // last occurrence
std::string LTrim(const std::string& s);  // blanks only, not tabs
std::string RTrim(const std::string& s);
std::string Trim(const std::string& s);
std::string UCase(const std::string& s);  // ASCII letters only: codes above 127 are symbols
std::string LCase(const std::string& s);
std::string Space(int n);
std::string StringOf(int n, char ch);
std::string StringOf(int n, const std::string& s);  // repeats the first character of s
std::string Chr(int code);                          // code 0..255
int Asc(const std::string& s);                      // first byte as 0..255; s must not be empty
std::string Replace(const std::string& s, const std::string& find, const std::string& with);

// ---- Random numbers -------------------------------------------------------------------------
// The program's one generator: a 24-bit linear congruential one (state = state * 1140671485 +
// 12820163, modulo 2^24), so a seed gives the same problems on every run and every machine.

float Rnd();         // the next value in [0, 1)
float Rnd(float x);  // x > 0: next; x = 0: the last value again; x < 0: reseed from x, then next
void Randomize();    // mixes the seconds since midnight into the state
void Randomize(double seed);
uint32_t RndState();
void SetRndState(uint32_t state);  // only the low 24 bits are used

}  // namespace vb
