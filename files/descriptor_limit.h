// Room for many open files at once: the pages of a document are each held
// open until they are joined, and the join opens each once more.
#pragma once

#include <cstdint>

// Raises the process's soft limit on open descriptors to at least wanted,
// as far as its hard limit allows (many desktops start programs with a soft
// limit of 1024 under a far higher hard one). Never lowers it.
void RaiseDescriptorLimit(std::uint64_t wanted);
