// Small numeric, string and system utilities shared by the whole program.
#pragma once

#include "platform/vb.h"

#include <cmath>
#include <concepts>
#include <optional>
#include <string>

// "XP", "VISTA", "7" or "NOTA"; written by DetectWindowsVersion.
inline std::string gWindowsVersion;
// Added to every password character by whatever writes the network student list; start-up
// replaces it with the installation setting.
inline int gScrambleOffset = 10;

// Decimal text of x without the sign blank of Str: "12", ".5", "-.5".
std::string NumToStr(double x);
std::string NumToStr(float x);
template <std::integral T>
  requires(!std::same_as<T, bool>)
std::string NumToStr(T x)
{
    return vb::CStr(x);
}

namespace routines_detail {
// Storing a fraction into a whole-number variable rounds half to even, as an assignment does.
template <class To, class From>
To AssignAs(From v)
{
    if constexpr (std::integral<To> && std::floating_point<From>)
        return static_cast<To>(std::nearbyint(v));
    else
        return static_cast<To>(v);
}
}  // namespace routines_detail

template <class T>
void SwapVariants(T& a, T& b)
{
    T t = a;
    a = b;
    b = t;
}

template <class A, class B>
void SwapVariants(A& a, B& b)
{
    A t = a;
    a = routines_detail::AssignAs<A>(b);
    b = routines_detail::AssignAs<B>(t);
}

void SwapStrings(std::string& a, std::string& b);

// Round to 2, 4 or 5 decimals with the bias 0.5000001, so halves that binary fractions store
// a hair low still round up (RoundTo2(1.005) is 1.01).
double RoundTo2(double x);
double RoundTo4(double x);
double RoundTo5(double x);

// A whole number drawn uniformly between the bounds inclusive, in either order.
double RandomBetween(double lo, double hi);

// value right-justified in the field marked by the template's two backslashes; the rest of the
// template becomes blanks. A template without two backslashes gives value unchanged.
std::string FormatField(const std::string& fieldTemplate, const std::string& value);

std::string StripChars(const std::string& s, const std::string& set);
int CountChar(const std::string& s, const std::string& ch);  // a ch not one character long counts 0
std::string CollapseSpaces(const std::string& s);

// The stored password field turned back into the password. A damaged field (a character below
// the offset) gives nullopt, which compares unequal to every password.
std::optional<std::string> UnscrambleText(const std::string& s);

void ReleaseSharedObject();

// The DPI the user set for the screen (not the 96 Qt reports once it has scaled), -1 without a screen.
int GetScreenDpi();
std::string WindowsVersionName(int major, int minor);
void DetectWindowsVersion();
