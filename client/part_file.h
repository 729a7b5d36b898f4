// A file written under a temporary name beside its final name and moved into
// place only when complete, so that a failed download never leaves a partial
// file under the final name and never destroys an earlier file of that name.
#pragma once

#include <string>
#include <vector>

class PartFile {
public:
    PartFile() = default;
    ~PartFile(); // removes the temporary file unless committed
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates the temporary file in the folder of finalPath.
    bool Open(const std::string& finalPath);
    bool Write(const char* data, std::size_t size);
    // Writes what is buffered, closes and renames over the final name.
    bool Commit();

private:
    bool Flush();
    void Discard();

    std::string m_finalPath;
    std::string m_partPath;
    int m_fd = -1;
    std::vector<char> m_buffer;
};
