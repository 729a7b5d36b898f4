// The search for the current number of the current job.
#pragma once

#include <string>

// The address of the number's result page, or an empty text with the reason in
// the job's message.
[[nodiscard]] std::string SearchDocument();
