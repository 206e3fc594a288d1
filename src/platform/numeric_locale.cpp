#include "platform/numeric_locale.h"

#include <clocale>

namespace vb {

void KeepNumbersInCLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace vb
