// The texts that the core hands to the window (refusals, the job's messages,
// status lines, notes) and the kind names, in the window's language. The
// core knows no translations: each of its messages carries its identity and
// values, and the window renders it from them, its values (a number, a path,
// the EPO's own words) kept as they are. A message without an identity is
// shown as its English text.
#pragma once

#include "engine/job/core_message.h"

#include <QString>

#include <cstddef>

QString WindowText(const CoreMessage& message);

// The words the window renders id from, before translation: the core's
// English pattern as the translation tools know it; nullptr for an identity
// that has none of its own (MessageId::None, MessageId::KindName).
const char* WindowSource(MessageId id);

// The name that row of the kind table has in the Type list.
QString KindName(std::size_t row);
