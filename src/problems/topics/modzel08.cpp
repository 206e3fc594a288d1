/*
 * Builds and shows number-base problems for the problem cycle. BuildProblem picks a conversion or
 * an addition with even odds. Either builder fills mChoiceText 1..5, with the right number ending
 * in slot 1, and sets QuestionText. ShowBaseQuestion then splits QuestionText for display by the
 * words it contains. BaseTable, filled by InitTables, supplies the named bases to both builders.
 */
#include "problems/topics/modzel08.h"

#include <array>
#include <utility>
#include <vector>

#include "assets/picture_holders.h"
#include "display/lesson_markup.h"
#include "display/lesson_panel.h"
#include "display/problem_screen.h"
#include "display/routines.h"
#include "engine/module_entries.h"
#include "platform/picturebox.h"
#include "platform/vb.h"

namespace {

constexpr int kLongestConversion = 10;

// Int(Rnd * (hi - lo + 1)) + lo, in single precision.
int DrawFrom(int lo, int hi) {
  return static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(hi - lo + 1))) + lo;
}

std::string DigitText(long long d) {
  // Digits from 10 up become capitals by ASCII offset: 10 gives 'A', 15 gives 'F'.
  return d < 10 ? vb::CStr(d) : std::string(1, static_cast<char>(d + 55));
}

// v >= 0 in base b, most significant digit first; "0" for 0.
std::string ConvertToBase(long long v, int b) {
  std::string text;
  // Takes the lowest digit first and prepends it, so 10 in base 2 gives remainders 0, 1, 0, 1,
  // read back as "1010". The do-while makes 0 give "0".
  do {
    const long long remainder = v % b;
    text.insert(0, DigitText(remainder));
    v = (v - remainder) / b;
  } while (v != 0);
  return text;
}

TypeSettings Type26() {
  TypeSettings t;
  t.type = "26";
  t.expLayout = 3;
  t.expContentLines = 74;
  t.expHeadingLines = 4;
  t.expWrapWidth = 43;
  t.boxes.choiceCount = 5;
  t.boxes.layout = AnswerBoxArgs(2, 18, 1, 21, 0, 18, 45, 18);
  t.boxes.textYOffset = -4;
  return t;
}

}  // namespace

MODZEL08::MODZEL08() : ProblemCycle("MODZEL08", {Type26()}) {}

void DoBaseProblems() { MODZEL08().Run(); }

void MODZEL08::InitTables() {
  BaseTable = {"", "16", "hexadecimal", "8", "octal", "2", "binary", "10", "decimal"};
}

bool MODZEL08::BuildProblem() {
  mCorrectIndex = 1;
  MaxDigits = 5;
  mChoiceText.fill("");
  if (DrawFrom(1, 2) == 1)
    BuildConversion();
  else
    BuildAddition();
  // In about 15% of problems box E is right: mCorrectText keeps the true answer and slot 1 takes
  // slot 5's text.
  if (vb::Rnd() > 0.85f) {
    mCorrectLetter = "E";
    mCorrectText = mChoiceText[1];
    mChoiceText[1] = mChoiceText[5];
  }
  return true;
}

void MODZEL08::BuildConversion() {
  // The source base is 2..11 and the target is 1..10 higher, so up to 21. The swap lets either one
  // be the source.
  BaseValues[1] = DrawFrom(0, 9) + 2;
  BaseValues[2] = BaseValues[1] + DrawFrom(0, 9) + 1;
  if (vb::Rnd() < 0.5f) std::swap(BaseValues[1], BaseValues[2]);
  NamedBases = vb::Rnd() > 0.5f;
  if (NamedBases) {
    // Two named bases replace the drawn ones. Entry k has its number at 2k-1 and its name at 2k,
    // so k = 1 gives 16 and hexadecimal.
    RandomSample(4, 2);
    for (int i = 1; i <= 2; ++i) {
      BaseValues[i] = static_cast<int>(vb::Val(BaseTable[2 * mSample[i] - 1]));
      BaseTexts[i] = BaseTable[2 * mSample[i]];
    }
  }

  const int from = BaseValues[1];
  std::string given;
  for (int n = 1; n <= 5; ++n) {
    // Each number has 2..MaxDigits+1 digits, with digits[1] least significant. A zero top digit
    // becomes from-1, so the given number never has a leading zero.
    const int count = static_cast<int>(vb::Int(vb::Rnd() * static_cast<float>(MaxDigits))) + 2;
    std::vector<int> digits(static_cast<size_t>(count) + 1);
    for (int k = 1; k <= count; ++k) digits[k] = DrawFrom(0, from - 1);
    if (digits[count] == 0) digits[count] = from - 1;
    long long value = 0;
    long long power = 1;
    for (int k = 1; k <= count; ++k, power *= from) value += digits[k] * power;
    const std::string converted = ConvertToBase(value, BaseValues[2]);
    // A conversion longer than ten characters lowers MaxDigits and redraws all five slots, since n
    // = 0 becomes 1 at the loop step.
    if (vb::Len(converted) > kLongestConversion) {
      --MaxDigits;
      n = 0;
      continue;
    }
    mChoiceText[n] = converted;
    // given is rewritten on every pass, so the question shows the fifth number, whose conversion
    // is slot 5. The other slots convert other random numbers.
    given.clear();
    for (int k = count; k >= 1; --k) given += DigitText(digits[k]);
  }

  MakeAnswersDistinct();
  if (!NamedBases)
    for (int i = 1; i <= 2; ++i) BaseTexts[i] = "base" + vb::Str(BaseValues[i]);
  QuestionText = "Convert the " + BaseTexts[1] + " number " + given + " to " + BaseTexts[2] + ".";
  SwapStrings(mChoiceText[1], mChoiceText[5]);
}

// A distractor equal to another candidate gets a "0" more; the right conversion (slot 5) stays.
void MODZEL08::MakeAnswersDistinct() {
  bool changed = true;
  while (changed) {
    // The scan restarts after each appended zero, so the lengthened text is compared again with
    // every slot.
    changed = false;
    for (int i = 1; i <= 4 && !changed; ++i)
      for (int j = 2; j <= 5 && !changed; ++j)
        if (i != j && mChoiceText[i] == mChoiceText[j]) {
          mChoiceText[i] += "0";
          changed = true;
        }
  }
}

void MODZEL08::BuildAddition() {
  int base = 10;
  // Named entries 1..3 give 16, 8 or 2. A drawn base of 10 is redrawn.
  while (base == 10) {
    if (vb::Rnd() > 0.5f) {
      const int k = DrawFrom(1, 3);
      base = static_cast<int>(vb::Val(BaseTable[2 * k - 1]));
      BaseTexts[2] = BaseTable[2 * k];
    } else {
      base = DrawFrom(2, 20);
      BaseTexts[2] = "base" + vb::Str(base);
    }
  }
  BaseValues[2] = base;

  // Operands lie in 1..m, with m from base to base + 75 * base^2 - 1; base 2 gives m up to 301.
  const float span = static_cast<float>(75 * base * base);
  const long long m = base + static_cast<long long>(vb::Int(span * vb::Rnd()));
  std::array<long long, 8> x{};
  for (int n = 1; n <= 7; ++n)
    x[n] = static_cast<long long>(vb::Int(static_cast<float>(m) * vb::Rnd())) + 1;
  // The true sum goes into t[3], which becomes choice slot 1.
  x[3] = x[1] + x[2];

  std::array<std::string, 8> t{};
  for (int n = 1; n <= 7; ++n) {
    t[n] = ConvertToBase(x[n], base);
    // A distractor that matches any earlier text from slot 3 on gets a "0" appended and is checked
    // from slot 3 again.
    for (int earlier = 3; n >= 4 && earlier < n;) {
      if (t[n] == t[earlier]) {
        t[n] += "0";
        earlier = 3;
      } else {
        ++earlier;
      }
    }
  }
  for (int i = 1; i <= 5; ++i) mChoiceText[i] = t[i + 2];
  QuestionText = "In " + BaseTexts[2] + ", what is " + t[1] + " + " + t[2] + "?";
}

void MODZEL08::ShowProblem() { ShowBaseQuestion(); }

void MODZEL08::ShowBaseQuestion() {
  Locate(4, 1);
  // An addition question breaks after "what is": p + 6 ends at its "s", and the operands go on the
  // next line, indented.
  if (const int p = vb::InStr(QuestionText, "what is"); p > 0) {
    PrintMarkupNarrow(vb::Left(QuestionText, p + 6) + ":");
    PrintPlain();
    PrintMarkup("   " + vb::Trim(vb::Mid(QuestionText, p + 7)));
  } else if (const int q = vb::InStr(QuestionText, " to "); q > 0) {
    PrintMarkupNarrow(vb::Left(QuestionText, q - 1));
    PrintMarkup(vb::Trim(vb::Mid(QuestionText, q)));
  } else {
    vb::StopProgram("MODZEL08: a question without its operation: " + QuestionText);
  }
}

void MODZEL08::WriteExplanation() {
  ProblemScreenControls& z = Zel();
  frmExpImages& pictures = frmExpImages::Get();
  // The explanation is two stored pictures, a heading and a scrolling page, each refreshed once it
  // is set.
  z.picExpWindowHeading->SetPicture(pictures.picHdg[4]->Picture());
  z.picExpWindowHeading->Refresh();
  z.picExpWindowScrolling->SetPicture(pictures.picExp[38]->Picture());
  z.picExpWindowScrolling->Refresh();
}
