// The scratch folder of a GoogleTest test, with reads and writes of whole
// files that fail the current test when they cannot be done.
#pragma once

#include "support/scratch_folder.h"

#include <string>

class Sandbox : public ScratchFolder {
public:
    // The bytes of a file; fails the current test when it cannot be read.
    static std::string ReadFile(const std::string& path);
    // Creates or replaces a file with these bytes; fails the current test
    // when it cannot be written.
    static void WriteFile(const std::string& path, const std::string& bytes);
};
