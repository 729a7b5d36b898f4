// A file written beside its final name and moved into place only when
// complete, so that a failed download never leaves a partial file under the
// final name and never destroys an earlier file of that name. Where the file
// system allows it the file has no name at all until then, so that nothing of
// it outlives a process that is killed or loses its power.
#pragma once

#include <string>
#include <vector>

class PartFile {
public:
    // How the file lives in its folder until Commit.
    enum class Kind {
        Unnamed, // O_TMPFILE: no entry in the folder; a Named file where refused
        Named,   // a temporary hidden name beside the final one
    };

    PartFile() = default;
    ~PartFile(); // removes the temporary file unless committed
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    // Creates the temporary file in the folder of finalPath.
    [[nodiscard]] bool Open(const std::string& finalPath, Kind kind = Kind::Unnamed);
    [[nodiscard]] bool Write(const char* data, std::size_t size);
    // Writes what is buffered, gives the file its temporary name if it has
    // none, closes it and renames it over the final name.
    [[nodiscard]] bool Commit();

private:
    bool OpenUnnamed(const std::string& folder);
    bool OpenNamed();
    bool LinkUnnamed();
    bool Flush();
    void Discard();

    std::string m_finalPath;
    std::string m_partPath; // empty while the file has no name
    int m_fd = -1;
    std::vector<char> m_buffer;
};
