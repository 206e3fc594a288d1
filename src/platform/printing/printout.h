#pragma once

// A finished document on its way to a printer: handed to the print server (print_server.h) with a
// busy cursor, and saved as a PDF wherever whether it prints is not certain. What became of it is
// one PrintFate; where the server holds nothing of it, the fate sends it again; where the program
// learns later that its job was cancelled, the fate's listener hears of it on the main thread.

#include <functional>
#include <memory>
#include <string>

#include "platform/printing/print_fate.h"
#include "platform/printing/print_server.h"

namespace vb {

class Printout : public std::enable_shared_from_this<Printout> {
 public:
  struct Document {
    std::string printer;       // the print queue
    std::string title;         // the job's name in the queue
    std::string pdfFolder;     // where a PDF of it goes, ending in "/"
    std::string pdfName;       // what such a PDF is named after
    std::string bytes;         // the PDF handed to the printer
  };
  static std::shared_ptr<Printout> Make(Document document);

  // Hands the document to the printer and says what became of it.
  PrintFate Send();

 private:
  // One send of the document: what the program learnt later of its job, and who listens.
  struct Sending;

  explicit Printout(Document document) : document_(std::move(document)) {}
  PrintFate FateOf(const std::shared_ptr<Sending>& sending,
                   const print_server::Submission& sent);
  PrintFate LaterFate(const std::shared_ptr<Sending>& sending, const print_server::Learnt& learnt);
  // Saves the document as a PDF, once for every send that needs one; the fate gets the file, or
  // why there is none.
  void SaveIn(Sending& sending, PrintFate& fate);

  Document document_;
};

}  // namespace vb
