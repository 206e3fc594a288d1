/*
 * Compiles desktop locales with localedef into a temporary folder and loads their numeric part for
 * a test. The constructor starts one localedef per name, then waits on each in turn and gathers
 * one line of error text for each failure. NumericLocale points LOCPATH at the folder only for the
 * length of its newlocale call.
 */
#include "support/compiled_locales.h"

#include <QFile>
#include <QProcess>

#include <memory>

#include "support/hang_guard.h"

namespace testing_support {

CompiledLocales::CompiledLocales(const std::vector<std::string>& names) {
  if (!dir_.isValid()) {
    error_ = "no temporary folder";
    return;
  }
  // All processes are started before any is waited on, so the compiles run side by side;
  // unique_ptr keeps each QProcess at a fixed address while the vector grows.
  std::vector<std::unique_ptr<QProcess>> compiling;
  for (const std::string& name : names) {
    compiling.push_back(std::make_unique<QProcess>());
    compiling.back()->start("localedef", {"-i", QString::fromStdString(name), "-f", "UTF-8",
                                          dir_.filePath(Name(name))});
  }
  for (size_t i = 0; i < names.size(); ++i) {
    QProcess& p = *compiling[i];
    // Waiting in name order is enough: a process that already finished returns at once.
    const bool done = p.waitForFinished(kHangGuardMs);
    if (done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) continue;
    // A process that finished reports its standard error; one that timed out or never started
    // reports QProcess's own error text.
    const std::string why =
        done ? p.readAllStandardError().toStdString() : p.errorString().toStdString();
    error_ += "localedef -i " + names[i] + " failed: " + why +
              " (scripts/install-deps installs the package locales)\n";
  }
}

QString CompiledLocales::Name(const std::string& name) {
  return QString::fromStdString(name) + ".UTF-8";
}

locale_t CompiledLocales::NumericLocale(const std::string& name) const {
  // The C library looks for a locale by name only in LOCPATH (or the system's own folder).
  const QByteArray before = qgetenv("LOCPATH");
  const bool wasSet = qEnvironmentVariableIsSet("LOCPATH");
  qputenv("LOCPATH", QFile::encodeName(Folder()));
  const locale_t numbers = newlocale(LC_NUMERIC_MASK, Name(name).toUtf8().constData(), locale_t(0));
  // LOCPATH is put back as it was, or unset if it was unset, so locale lookups elsewhere in the
  // process see no change.
  if (wasSet)
    qputenv("LOCPATH", before);
  else
    qunsetenv("LOCPATH");
  return numbers;
}

}  // namespace testing_support
