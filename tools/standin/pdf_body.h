// The bytes of a document's PDF as the stand-in serves them. Deterministic in
// the kind code, the number and the size, so that a test can rebuild exactly
// what a download should have saved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The smallest body: the header line, a short comment and the end marker fit.
inline constexpr std::uint64_t kMinPdfBodySize = 64;

// A body of exactly size bytes (at least kMinPdfBodySize): "%PDF-1.4\n", a
// comment line naming code and number, filler lines that depend on both, and
// "%%EOF\n". Any range of it can be produced on its own, so a large body is
// streamed without ever being held in memory.
class PdfBodyGenerator {
public:
    PdfBodyGenerator(const std::string& code, const std::string& number, std::uint64_t size);

    std::uint64_t Size() const { return m_size; }

    // Writes the n bytes that begin at offset into out; offset + n must not
    // exceed Size().
    void Fill(std::uint64_t offset, char* out, std::size_t n) const;

private:
    std::uint64_t m_size;
    std::string m_head;    // header line and comment line
    std::string m_pattern; // one period of the filler
};

// The whole body in memory; for sizes a test can hold.
std::string PdfBody(const std::string& code, const std::string& number, std::uint64_t size);
