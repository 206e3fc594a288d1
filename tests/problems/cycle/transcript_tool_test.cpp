// The transcript tool as a program: its arguments, its answer for a type without a module, its
// JSON lines for a type with one (when this build has such a type) and its lines of shares.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sstream>

#include "problems/cycle/transcript.h"
#include "support/hang_guard.h"

namespace {

QString TranscriptToolPath() {
  return QCoreApplication::applicationDirPath() + "/../tools/lumareth-transcript";
}

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

Outcome RunTool(const QStringList& args) {
  QProcess p;
  p.start(TranscriptToolPath(), args);
  Outcome o;
  if (!p.waitForFinished(testing_support::kHangGuardMs)) return o;
  o.exitCode = p.exitCode();
  o.out = p.readAllStandardOutput().toStdString();
  o.err = p.readAllStandardError().toStdString();
  return o;
}

class TranscriptTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(TranscriptToolPath()).isExecutable()) GTEST_SKIP() << "the tool is not built";
  }
};

}  // namespace

TEST_F(TranscriptTool, RefusesIncompleteOrWrongArguments) {
  const QStringList wrong[] = {
      {},
      {"--type", "2", "--count", "5"},
      {"--type", "28", "--count", "5", "--seed", "1"},
      {"--type", "2", "--count", "0", "--seed", "1"},
      {"--type", "2", "--count", "5", "--seed", "-1"},
      {"--type", "2", "--count", "5", "--seed", "1", "--extra"},
  };
  for (const QStringList& args : wrong) {
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_NE(o.err.find("usage: lumareth-transcript --type N --count K --seed S"),
              std::string::npos);
    EXPECT_EQ(o.out, "");
  }
}

// The tool runs the program's own dispatch table, as this test program has it when no test has
// put a module of its own in place.
TEST_F(TranscriptTool, SaysWhichTypesHaveNoModuleYet) {
  int type = 1;
  while (type <= 27 && TranscriptTypeBuilt(type)) ++type;
  if (type > 27) GTEST_SKIP() << "every type has its module";
  const Outcome o = RunTool({"--type", QString::number(type), "--count", "3", "--seed", "11"});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.err.find("problem type " + std::to_string(type) + " has no module in this build yet"),
            std::string::npos)
      << o.err;
  EXPECT_NE(o.err.find("types without a module:"), std::string::npos);
  EXPECT_EQ(o.out, "");
}

TEST_F(TranscriptTool, PrintsOneJsonLinePerProblem) {
  int type = 1;
  while (type <= 27 && !TranscriptTypeBuilt(type)) ++type;
  if (type > 27) GTEST_SKIP() << "no problem type has its module yet";
  const Outcome o = RunTool({"--type", QString::number(type), "--count", "3", "--seed", "11"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  size_t lines = 0;
  for (size_t at = 0; (at = o.out.find('\n', at)) != std::string::npos; ++at) ++lines;
  EXPECT_EQ(lines, 3u);
  const std::string start =
      "{\"type\": " + std::to_string(type) + ", \"seed\": 11, \"index\": 0, \"panel\": [";
  EXPECT_EQ(o.out.rfind(start, 0), 0u);
  EXPECT_NE(o.out.find("\"correct\": \""), std::string::npos);
}

// Without --type it runs every type that has a module, one after another.
TEST_F(TranscriptTool, RunsEveryTypeWithAModuleWithoutAType) {
  const Outcome o = RunTool({"--count", "2", "--seed", "11"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  std::string expected, types;
  for (int type = 1; type <= 27; ++type)
    if (TranscriptTypeBuilt(type))
      expected += std::to_string(type) + ";" + std::to_string(type) + ";";
  std::istringstream lines(o.out);
  for (std::string line; std::getline(lines, line);)
    types += line.substr(9, line.find(',') - 9) + ";";  // {"type": N, ...
  EXPECT_EQ(types, expected);
}

// The type-12 story is printed in Arial, where code 176 is the degree sign: the transcript's panel
// shows it as the screen does, never as the barred p of the lesson panel's grid.
TEST_F(TranscriptTool, ShowsTheDegreeSignsOfTheTypeTwelveStoryAsTheScreenDoes) {
  if (!TranscriptTypeBuilt(12)) GTEST_SKIP() << "type 12 has no module in this build";
  const Outcome o = RunTool({"--type", "12", "--count", "20", "--seed", "11"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  int storiesWithAnAngle = 0;
  for (size_t from = 0, end; (end = o.out.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = o.out.substr(from, end - from);
    const std::string panel = line.substr(0, line.find("\"boxes\": "));
    EXPECT_EQ(panel.find("p\u0305"), std::string::npos) << panel;
    storiesWithAnAngle += panel.find("\u00B0") != std::string::npos;
  }
  EXPECT_GT(storiesWithAnAngle, 5);
}

// --shares prints one line per type instead of the problems: for the type asked, or for every
// type whose variants are measured.
TEST_F(TranscriptTool, PrintsTheSharesOfEachVariant) {
  Outcome o = RunTool({"--shares", "--type", "19", "--count", "4", "--seed", "11"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out.rfind("type 19, 4 problems: direction asked ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find(" %, None of the above "), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find('\n'), o.out.size() - 1);

  o = RunTool({"--shares", "--type", "27", "--count", "3", "--seed", "11"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  EXPECT_EQ(o.out.rfind("type 27, 3 problems: geometric ", 0), 0u) << o.out;
  EXPECT_NE(o.out.find(" %, geometric means k=7 "), std::string::npos) << o.out;

  o = RunTool({"--shares", "--count", "2", "--seed", "11"});
  ASSERT_EQ(o.exitCode, 0) << o.err;
  std::istringstream lines(o.out);
  std::string line, types;
  while (std::getline(lines, line)) types += line.substr(0, line.find(',')) + ";";
  EXPECT_EQ(types, "type 1;type 11;type 12;type 17;type 18;type 19;type 23;type 24;type 27;");
}
