#pragma once

// The words the program shows for this thread's last data-file failure.

#include <string>

#include "engine/data_file_words.h"
#include "platform/data_files/file_io.h"

inline std::string LastFileProblemWords() { return FileProblemWords(vb::LastFileProblem()); }
