#pragma once

// Prints a DEFINITION of the definitions table on one of two surfaces: the text before each
// subscript at the cursor, the subscript lowered in size 14 (its code-250 markers dropped), and
// the rest with a hanging indent, ending the line.

#include <functional>
#include <string>

struct DefinitionPrinters {
  std::function<void(const std::string&)> sameLine;
  std::function<void(const std::string&, int size)> subscript;
  std::function<void(const std::string&)> closing;
};

// The lesson panel's printers (continuation lines at column 3, wrap width 39).
const DefinitionPrinters& LessonDefinitionPrinters();
// The explanation window's printers (continuation lines at column 7, wrap width 38).
const DefinitionPrinters& ExplanationDefinitionPrinters();

// An odd number of subscript markers stops the program.
void PrintDefinition(const std::string& definition, const DefinitionPrinters& printers);
