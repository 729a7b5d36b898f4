// A file's bytes read or written at once, for GoogleTest and Qt Test
// programs alike: the caller reports a failure the way its framework does.
#pragma once

#include <optional>
#include <string>

// The bytes of the file at path; nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadWholeFile(const std::string& path);

// Creates or replaces the file at path with these bytes: "" when done, else
// what failed.
[[nodiscard]] std::string WriteWholeFile(const std::string& path, const std::string& bytes);
