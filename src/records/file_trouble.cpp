/*
 * Builds a could-not-be message carrying the cause of this thread's last failed file call.
 */
#include "records/file_trouble.h"

#include "engine/data_file_words.h"
#include "platform/data_files/recordfile.h"

std::string CouldNotBe(const std::string& what, const std::string& path, const std::string& done) {
  return vb::CouldNotBe(what, path, done, FileProblemWords(vb::LastFileProblem()));
}
