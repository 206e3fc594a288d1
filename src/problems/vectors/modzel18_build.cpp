// The expression builder of MODZEL18: each pass picks a family of identities and replaces one
// occurrence of the family's simple form in the previous step by an equal, longer form.
#include "problems/vectors/modzel18.h"

#include "platform/vb.h"
#include "problems/vectors/modzel18_layout.h"

namespace {

constexpr int kFamilies = 6;
constexpr int kOne = 6;  // the family of the number 1

int Draw(int lo, int hi) {
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(hi - lo + 1))) + lo;
}

}  // namespace

void MODZEL18::RunPass(int k) {
  for (;;) {
    const int family = ThinFamilySix();
    std::string pattern = ReplaceStartLetter(ExpressionTemplates[15 + family]);
    std::string form;
    ChooseForm(family, k, pattern, form);
    if (k == 1) ExpressionSteps[0] = pattern;
    if (Substitute(family, k, pattern, form)) break;
  }
  if (k == 1) StripOuterBrackets();
}

// The family of the number 1 comes up one time in thirty.
int MODZEL18::ThinFamilySix() {
  int family = Draw(1, kFamilies);
  if (family == kOne && vb::Rnd() > 0.2f) family = Draw(1, kFamilies - 1);
  return family;
}

void MODZEL18::ChooseForm(int family, int pass, std::string& pattern, std::string& form) {
  const auto& T = ExpressionTemplates;
  switch (family) {
    case 1: form = ReplaceStartLetter(T[Draw(1, 3)]); break;
    case 2: form = ReplaceStartLetter(T[3 + Draw(1, 3)]); break;
    case 3:
      if (pass == 1) {
        form = ReplaceStartLetter(T[11]);
      } else {
        // A logarithm of the start letter as the difference of two logarithms of its powers.
        const int a = Draw(1, 5);
        pattern = ReplaceAll(pattern, "(X/Y)", mStartLetter);
        form = vb::Replace(T[7], "z", mStartLetter + "u" + vb::CStr(a) + "d");
        form = vb::Replace(form, "r", mStartLetter + "u" + vb::CStr(a - 1) + "d");
      }
      break;
    case 4:
      // The pattern (a logarithm of a product) occurs in no first-pass result, so a second pass
      // of this family always finds nothing to replace.
      form = ReplaceStartLetter(T[12]);
      break;
    case 5: {
      const float c = static_cast<float>(Draw(1, 9) / 10.0);
      const float d = 1.0f - c;
      const int j = Draw(3, 4);
      form = vb::Replace(T[6 + j], "z", vb::CStr(c));
      form = ReplaceStartLetter(vb::Replace(form, "r", vb::CStr(d)));
      break;
    }
    case kOne: form = T[12 + Draw(1, 3)]; break;
    default: vb::StopProgram("MODZEL18: no family " + vb::CStr(family));
  }
}

// ExpressionSteps(pass) = the previous step with one occurrence of the pattern replaced by the
// form; the occurrence is chosen by going on past each one with probability 0.8. The number 1 is
// not looked for: its form stands before or after the whole expression.
bool MODZEL18::Substitute(int family, int pass, const std::string& pattern,
                          const std::string& form) {
  const std::string& previous = ExpressionSteps[pass - 1];
  if (family == kOne) {
    ExpressionSteps[pass] = vb::Rnd() > 0.5f ? previous + form : form + previous;
    return true;
  }
  bool found = false;
  int p = vb::InStr(previous, pattern);
  while (p > 0) {
    ExpressionSteps[pass] =
        vb::Left(previous, p - 1) + form + vb::Mid(previous, p + vb::Len(pattern));
    found = true;
    if (vb::Rnd() > 0.2f)
      p = vb::InStr(p + 1, previous, pattern);
    else
      break;
  }
  return found;
}

void MODZEL18::StripOuterBrackets() {
  std::string& s = ExpressionSteps[1];
  if (s.size() < 2) return;
  const char first = s.front(), last = s.back();
  if ((first == '(' && last == ')') || (first == '[' && last == ']') ||
      (first == '{' && last == '}'))
    s = s.substr(1, s.size() - 2);
}
