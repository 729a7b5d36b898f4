// The texts that the core hands to the window (refusals, the job's messages,
// status lines) and the kind names, in the window's language. The core knows
// no translations: its English texts are looked up here as they are, and a
// text that begins or ends with a number or a path is looked up by its
// pattern, the number or path kept as it is. A text with no translation is
// shown as it is.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

QString WindowText(const std::string& coreText);

// The name that row of the kind table has in the Type list.
QString KindName(std::size_t row);
