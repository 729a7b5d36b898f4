/*
 * Adds GoogleTest reporting to whole-file reads and writes. The failures are non-fatal: the test
 * runs on, after a failed read with an empty string.
 */
#include "support/sandbox.h"

#include "support/whole_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

std::string Sandbox::ReadFile(const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return std::move(*bytes);
}

void Sandbox::WriteFile(const std::string& path, const std::string& bytes) {
    // WriteWholeFile returns the reason as text, and an empty text means success.
    const std::string failed = WriteWholeFile(path, bytes);
    if (!failed.empty()) {
        ADD_FAILURE() << failed;
    }
}
