/*
 * Binds each printing surface to the three steps of printing a definition, and splits a definition
 * at its subscript markers. Each printer set is a function-local static, built on first use and
 * returned by reference, so every caller shares one set per surface.
 */
#include "problems/elementary/modzel25_definition.h"

#include "display/lesson_markup.h"
#include "display/routines.h"
#include "engine/explanation_text.h"
#include "platform/wait.h"
#include "problems/elementary/definitions_table.h"

namespace {

constexpr int kSubscriptSize = 14;

}  // namespace

const DefinitionPrinters& LessonDefinitionPrinters() {
  static const DefinitionPrinters printers{
      [](const std::string& s) { PrintMarkupSameLine(s); },
      [](const std::string& s, int size) { PrintSubscript(s, size); },
      [](const std::string& s) { PrintMarkupIndentedWidth(s, 3, 39); },
  };
  return printers;
}

const DefinitionPrinters& ExplanationDefinitionPrinters() {
  static const DefinitionPrinters printers{
      [](const std::string& s) { PrintExpFormattedPart(s); },
      [](const std::string& s, int size) { PrintExpSmallShifted(s, size); },
      [](const std::string& s) { PrintExpHangingWidth(s, 7, 38); },
  };
  return printers;
}

void PrintDefinition(const std::string& definition, const DefinitionPrinters& printers) {
  const std::string marker(1, kSubscriptMarker);
  if (CountChar(definition, marker) % 2 != 0)
    vb::StopProgram("PrintDefinition: an unpaired subscript marker (code 250) in \"" + definition +
                    "\"");
  std::string d = definition;
  // Each pass prints the text before a marker pair and the text between the pair, then keeps only
  // what follows. The even count checked above means p2 is always found. With "H", marker, "2",
  // marker, "O": sameLine gets "H", subscript gets "2" and closing gets "O".
  for (size_t p1 = d.find(kSubscriptMarker); p1 != std::string::npos;
       p1 = d.find(kSubscriptMarker)) {
    const size_t p2 = d.find(kSubscriptMarker, p1 + 1);
    printers.sameLine(d.substr(0, p1));
    printers.subscript(d.substr(p1 + 1, p2 - p1 - 1), kSubscriptSize);
    d = d.substr(p2 + 1);
  }
  printers.closing(d);
}
