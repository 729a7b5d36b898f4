// The texts that the terminal front end prints instead of running a job.
#pragma once

#include <string>

std::string UsageText();
std::string VersionText();
// The 16 document kinds, one per line: row, code and name.
std::string KindListText();
