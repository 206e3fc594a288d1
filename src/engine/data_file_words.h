#pragma once

// The program's words for what went wrong with a data file: the data-file layer gives why a call
// failed as a value (platform/data_files/file_problem.h), and every sentence a student or teacher
// reads about it is made here.

#include <sys/types.h>

#include <string>

#include "platform/data_files/file_names.h"
#include "platform/data_files/file_problem.h"

// Why a data-file call failed, to stand after "could not be saved (...)": "" for none.
std::string FileProblemWords(const vb::FileProblem& problem);

// The account `uid` as a message names it: "the account <name>", or "user number N" where this
// computer has no name for it (an account of another computer sharing the folder, say).
std::string AccountWords(uid_t uid);

// A spelling a look-up passed over, with why: "<path>, made by <account>", "<path>, a second name
// of a file, which anyone who may write the file could have made", ...
std::string PassedOverWords(const vb::PassedOver& passed);
