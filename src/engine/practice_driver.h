#pragma once

// The practice driver: one practice session of gProblemType on the problem screen, which the
// practice menu has shown. Returns when the module returns (the student left); stores the
// session's record when at least one answer was counted.
void RunPracticeSession();
