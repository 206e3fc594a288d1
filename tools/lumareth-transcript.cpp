// lumareth-transcript [--type N] --count K --seed S
// Runs K problems of problem type N (without --type: of every type with a module, in order)
// headlessly, each answered and explained, and prints one JSON object per problem: what the
// module printed on the panel, in each answer box and in the explanation, and the letter the
// cycle marks as right.
// lumareth-transcript --shares [--type N] --count K --seed S
// Prints instead one line per type (type N, or every type whose variants are measured) with the
// share of each of its variants among the K problems, so that a skewed mix shows at a glance.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/dispatch.h"
#include "engine/program.h"
#include "platform/fonts.h"
#include "platform/numeric_locale.h"
#include "platform/wait.h"
#include "problems/cycle/transcript.h"
#include "problems/cycle/variant_shares.h"

namespace {

constexpr int kTypeCount = 27;

int Usage() {
  std::fprintf(stderr, "usage: lumareth-transcript --type N --count K --seed S\n"
                       "       lumareth-transcript --count K --seed S\n"
                       "       lumareth-transcript --shares [--type N] --count K --seed S\n"
                       "  N a problem type 1..27 (without --type: every type with a module),"
                       " K problems (at least 1), S a seed 0..4294967295\n"
                       "  --shares: one line per type with the share of each variant\n");
  return 2;
}

bool ReadNumber(const char* text, unsigned long long max, unsigned long long& value) {
  char* end = nullptr;
  if (!text || !*text || *text == '-') return false;
  value = std::strtoull(text, &end, 10);
  return *end == '\0' && value <= max;
}

int NoModule(int type) {
  std::string built, missing;
  for (int t = 1; t <= kTypeCount; ++t) {
    std::string& list = TranscriptTypeBuilt(t) ? built : missing;
    list += (list.empty() ? "" : " ") + std::to_string(t);
  }
  std::fprintf(stderr,
               "lumareth-transcript: problem type %d has no module in this build yet (%s).\n"
               "  types with a module:    %s\n  types without a module: %s\n",
               type, ModuleOfType(type).c_str(), built.empty() ? "none" : built.c_str(),
               missing.empty() ? "none" : missing.c_str());
  return 1;
}

// The shares line of `type`, or of every built type with measured variants when type is 0.
int PrintShares(int type, int count, uint32_t seed) {
  if (type != 0 && !TranscriptTypeBuilt(type)) return NoModule(type);
  for (int t = 1; t <= kTypeCount; ++t) {
    const bool wanted =
        type != 0 ? t == type : !MeasuredVariants(t).empty() && TranscriptTypeBuilt(t);
    if (!wanted) continue;
    const std::string line = VariantSharesLine(t, RunTranscript(t, count, seed)) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long type = 0, count = 0, seed = 0;
  bool haveType = false, haveCount = false, haveSeed = false, shares = false;
  for (int i = 1; i < argc; ++i) {
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (std::strcmp(argv[i], "--shares") == 0) {
      shares = true;
      continue;
    }
    if (std::strcmp(argv[i], "--type") == 0) {
      haveType = ReadNumber(value, kTypeCount, type) && type >= 1;
      if (!haveType) return Usage();  // a wrong type never means every type
    } else if (std::strcmp(argv[i], "--count") == 0) {
      haveCount = ReadNumber(value, 100000000, count) && count >= 1;
    } else if (std::strcmp(argv[i], "--seed") == 0) {
      haveSeed = ReadNumber(value, 0xFFFFFFFFull, seed);
    } else {
      return Usage();
    }
    ++i;
  }
  if (!haveCount || !haveSeed) return Usage();

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  vb::KeepNumbersInCLocale();
  QApplication::setApplicationName(QString::fromStdString(kProgramTitle));
  QApplication::setQuitOnLastWindowClosed(false);
  vb::InstallFontSubstitutions();
  vb::SetStopReporter([](const std::string& message) {
    std::fprintf(stderr, "lumareth-transcript: the program stopped: %s\n", message.c_str());
  });

  if (shares) return PrintShares(haveType ? static_cast<int>(type) : 0, static_cast<int>(count),
                                 static_cast<uint32_t>(seed));
  if (haveType && !TranscriptTypeBuilt(static_cast<int>(type)))
    return NoModule(static_cast<int>(type));
  for (int t = 1; t <= kTypeCount; ++t) {
    if (haveType ? t != static_cast<int>(type) : !TranscriptTypeBuilt(t)) continue;
    RunTranscript(t, static_cast<int>(count), static_cast<uint32_t>(seed),
                  [](const ProblemTranscript& problem) {
                    const std::string line = TranscriptJson(problem) + "\n";
                    std::fwrite(line.data(), 1, line.size(), stdout);
                  });
  }
  std::fflush(stdout);
  return 0;
}
