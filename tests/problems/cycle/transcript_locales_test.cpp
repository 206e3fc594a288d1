// The transcript tool on a German, a French and a Turkish desktop: every problem type shows what it
// shows under the C locale. The locales are compiled into a temporary folder (LOCPATH), so nothing
// of the machine changes.

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "problems/cycle/transcript.h"
#include "support/compiled_locales.h"
#include "support/hang_guard.h"

using testing_support::CompiledLocales;

namespace {

constexpr int kTypeCount = 27;
constexpr int kProblemsPerType = 8;
constexpr int kParallel = 2;

QString ToolPath() {
  return QCoreApplication::applicationDirPath() + "/../tools/lumareth-transcript";
}

// The environment of a desktop in `locale` ("C" or one compiled into the folder `locales`).
QProcessEnvironment Desktop(const std::string& locale, const QString& locales) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& name : env.keys())
    if (name.startsWith("LC_") || name == "LANG" || name == "LANGUAGE") env.remove(name);
  const QString name = locale == "C" ? "C" : CompiledLocales::Name(locale);
  env.insert("LANG", name);
  env.insert("LC_ALL", name);
  env.insert("LOCPATH", locales);
  return env;
}

struct ToolRun {
  ToolRun(QString program, QStringList args, QProcessEnvironment env)
      : program(std::move(program)), args(std::move(args)), env(std::move(env)) {}
  QString program;
  QStringList args;
  QProcessEnvironment env;
  std::unique_ptr<QProcess> process;
  int exitCode = -1;
  std::string out, err;
};

// Runs them all, a few at a time.
void RunAll(std::vector<ToolRun>& runs) {
  std::deque<ToolRun*> going;
  auto finish = [&going] {
    ToolRun& r = *going.front();
    going.pop_front();
    if (r.process->waitForFinished(testing_support::kHangGuardMs) &&
        r.process->exitStatus() == QProcess::NormalExit)
      r.exitCode = r.process->exitCode();
    r.out = r.process->readAllStandardOutput().toStdString();
    r.err = r.process->readAllStandardError().toStdString();
    r.process.reset();
  };
  for (ToolRun& r : runs) {
    if (going.size() == kParallel) finish();
    r.process = std::make_unique<QProcess>();
    r.process->setProcessEnvironment(r.env);
    r.process->start(r.program, r.args);
    going.push_back(&r);
  }
  while (!going.empty()) finish();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

// The problem type a transcript line is of ({"type": N, ...).
int TypeOf(const std::string& line) {
  const std::string key = "{\"type\": ";
  return line.rfind(key, 0) == 0 ? std::atoi(line.c_str() + key.size()) : 0;
}

}  // namespace

class TranscriptLocales : public testing::TestWithParam<std::string> {};

TEST_P(TranscriptLocales, EveryTypeShowsTheSameTextsAsUnderTheCLocale) {
  if (!QFileInfo(ToolPath()).isExecutable()) GTEST_SKIP() << "the tool is not built";
  const std::string locale = GetParam();
  const CompiledLocales locales({locale});
  ASSERT_EQ(locales.Error(), "");

  // The desktop writes its numbers with a decimal comma, so the comparison below means something.
  std::vector<ToolRun> probe;
  probe.emplace_back("locale", QStringList{"-k", "decimal_point"},
                     Desktop(locale, locales.Folder()));
  RunAll(probe);
  ASSERT_EQ(probe.front().out, "decimal_point=\",\"\n") << locale << ": " << probe.front().err;

  // One run under the C locale and one on the desktop, each of every type with a module.
  const QStringList args = {"--count", QString::number(kProblemsPerType), "--seed", "2024"};
  std::vector<ToolRun> runs;
  runs.emplace_back(ToolPath(), args, Desktop("C", locales.Folder()));
  runs.emplace_back(ToolPath(), args, Desktop(locale, locales.Folder()));
  RunAll(runs);

  int types = 0;
  for (int type = 1; type <= kTypeCount; ++type) types += TranscriptTypeBuilt(type);
  ASSERT_GT(types, 0) << "no problem type has its module yet";
  const ToolRun& c = runs.front();
  ASSERT_EQ(c.exitCode, 0) << c.err;
  const std::vector<std::string> expected = Lines(c.out);
  ASSERT_EQ(expected.size(), size_t(types * kProblemsPerType));

  const ToolRun& r = runs.back();
  EXPECT_EQ(r.exitCode, 0) << locale << ": " << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  EXPECT_EQ(lines.size(), expected.size()) << locale;
  std::set<int> differing;  // the first difference of each type is shown
  for (size_t i = 0; i < expected.size() && i < lines.size(); ++i) {
    if (lines[i] == expected[i] || !differing.insert(TypeOf(expected[i])).second) continue;
    ADD_FAILURE() << "type " << TypeOf(expected[i]) << " in " << locale
                  << " differs from the C locale:\n  " << expected[i] << "\n  " << lines[i];
  }
}

// A German, a French and a Turkish desktop, each a test of its own so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Desktops, TranscriptLocales, testing::Values("de_DE", "fr_FR", "tr_TR"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });
