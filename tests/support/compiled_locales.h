#pragma once

// Desktop locales for the tests, compiled from the system's locale sources (package locales) into
// a temporary folder, so nothing of the machine changes. A program finds them there through
// LOCPATH.

#include <QString>
#include <QTemporaryDir>

#include <clocale>

#include <string>
#include <vector>

namespace testing_support {

class CompiledLocales {
 public:
  // Compiles each of `names` ("de_DE", ...) with the UTF-8 character set, all at once.
  explicit CompiledLocales(const std::vector<std::string>& names);

  // Empty when every locale was compiled; otherwise what went wrong.
  const std::string& Error() const { return error_; }
  // The folder for LOCPATH.
  QString Folder() const { return dir_.path(); }
  // "de_DE.UTF-8": the name a program is given in LANG or LC_ALL.
  static QString Name(const std::string& name);
  // The numbers of a compiled locale, for uselocale in this thread (freelocale it after); 0 when
  // it cannot be loaded.
  locale_t NumericLocale(const std::string& name) const;

 private:
  QTemporaryDir dir_;
  std::string error_;
};

}  // namespace testing_support
