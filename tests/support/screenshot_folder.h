#pragma once

// Where the disabled screenshot tests put their pictures, so that two runs never overwrite each
// other's files: the folder named by the environment variable LUMARETH_SCREENSHOTS (made when
// missing), or else a new folder of this run's own, lumareth-screenshots-XXXXXX in the system's
// temporary folder, which is kept after the run. The folder is named on the standard error
// stream the first time it is asked for.

#include <QString>

#include <string>

namespace testing_support {

// The folder, without a separator at the end.
const std::string& ScreenshotFolder();
// The path of `name` in the folder; a prefix that a helper completes works as well.
std::string ScreenshotPath(const std::string& name);
QString ScreenshotFile(const QString& name);

}  // namespace testing_support
