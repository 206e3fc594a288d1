#pragma once

// The PDF file a printout goes into, written straight through to the system: Qt's PDF engine does
// not report a write the system refused (a full disk), so this device keeps the first refusal.
// After one, nothing more is written, so no later piece lands where a lost one belonged. A file
// the system did not take whole is removed: no empty or cut-off file is left behind as if it were
// the printout.

#include <QIODevice>

#include <string>

namespace vb {

class PdfFile : public QIODevice {
 public:
  ~PdfFile() override;

  // Creates a new file in `folder` (ending in "/") named `name`_yyyy-MM-dd_HH-mm-ss.pdf for the
  // moment it is called, with _2, _3 ... added when a file of that name is there already (creating
  // it is what claims the name, so two printouts begun in the same second, even by two programs,
  // get two files). False, with Problem() saying why, when it could not be created.
  bool Claim(const std::string& folder, const std::string& name);
  // Closes the file; false, with the file gone and Problem() saying why, when any write or the
  // closing failed.
  bool Finish();
  // Closes and removes a file that is not to be kept.
  void Discard();

  const std::string& Path() const { return path_; }
  // Why the file could not be created or written, as a sentence ("The file\r...\rcould not be
  // written (...)."); `done` for a failure the system did not give a reason for.
  std::string Problem(const std::string& done = "written", const std::string& why = {}) const;

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  bool Create(const std::string& path);

  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::string problemDone_ = "written";
};

// Writes `document` as a new PDF file (PdfFile::Claim); its path, or "" with `problem` saying why.
std::string SaveAsPdf(const std::string& folder, const std::string& name,
                      const std::string& document, std::string* problem);

}  // namespace vb
