/*
 * Produces a PDF-like body from a code, a number and a size, without storing more than its head
 * and one period of filler. The constructor fixes the layout: header and comment line, repeated
 * filler, then the end marker. Fill works out from the offset alone which part a byte belongs to,
 * so ranges may be asked for in any order and agree with each other. PdfBody is the same generator
 * run once over the whole range.
 */
#include "tools/standin/pdf_body.h"

#include "tools/standin/fnv1a.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr char kHeader[] = "%PDF-1.4\n";
constexpr char kTrailer[] = "%%EOF\n";
constexpr std::size_t kHeaderSize = sizeof(kHeader) - 1;
constexpr std::size_t kTrailerSize = sizeof(kTrailer) - 1;

// A power of two, so that a 64 KiB block is a whole number of periods.
constexpr std::size_t kPatternSize = 4096;
constexpr std::size_t kLineLength = 64;

// The comment keeps to one line whatever the number holds.
std::string CommentLine(const std::string& code, const std::string& number) {
    std::string line = "% quillmere-standin " + code + " " + number;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line + "\n";
}

// Lines of "%" followed by letters and digits picked by a generator seeded
// from the document, so that two documents never share their filler.
std::string FillerPattern(std::uint64_t seed) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string pattern(kPatternSize, ' ');
    // The state must not be zero: the shifts and XORs below would keep it zero and pick the same
    // character for ever.
    std::uint64_t state = seed | 1;
    for (std::size_t i = 0; i < kPatternSize; ++i) {
        const std::size_t column = i % kLineLength;
        if (column == 0) {
            pattern[i] = '%';
        } else if (column == kLineLength - 1) {
            pattern[i] = '\n';
        } else {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            pattern[i] = alphabet[state % (sizeof(alphabet) - 1)];
        }
    }
    return pattern;
}

} // namespace

PdfBodyGenerator::PdfBodyGenerator(const std::string& code, const std::string& number,
                                   std::uint64_t size)
    : m_size(std::max(size, kMinPdfBodySize)),
      m_pattern(FillerPattern(Fnv1a(code + "\n" + number))) {
    std::string comment = CommentLine(code, number);
    // A long number in a small body: the comment is cut, its line end kept.
    const std::uint64_t room = m_size - kHeaderSize - kTrailerSize;
    if (comment.size() > room) {
        comment.resize(static_cast<std::size_t>(room));
        comment.back() = '\n';
    }
    m_head = kHeader + comment;
}

void PdfBodyGenerator::Fill(std::uint64_t offset, char* out, std::size_t n) const {
    // Written as a subtraction because offset + n could overflow.
    if (offset > m_size || n > m_size - offset) {
        throw std::out_of_range("PdfBodyGenerator::Fill beyond the end of the body");
    }
    const std::uint64_t trailerStart = m_size - kTrailerSize;
    // Each round copies from one part only and stops at its end or at the end of a filler period.
    // With size 8192 the trailer starts at 8186, so 12 bytes from 8180 take 6 of filler, then 6 of
    // trailer.
    while (n > 0) {
        std::size_t count = 0;
        if (offset < m_head.size()) {
            count = std::min<std::size_t>(n, m_head.size() - offset);
            std::memcpy(out, m_head.data() + offset, count);
        } else if (offset < trailerStart) {
            // Periods are counted from the end of the head, not from the start of the body.
            const std::size_t at =
                static_cast<std::size_t>((offset - m_head.size()) % kPatternSize);
            count = static_cast<std::size_t>(
                std::min<std::uint64_t>({n, kPatternSize - at, trailerStart - offset}));
            std::memcpy(out, m_pattern.data() + at, count);
        } else {
            const std::size_t at = static_cast<std::size_t>(offset - trailerStart);
            count = std::min(n, kTrailerSize - at);
            std::memcpy(out, kTrailer + at, count);
        }
        out += count;
        offset += count;
        n -= count;
    }
}

std::string PdfBody(const std::string& code, const std::string& number, std::uint64_t size) {
    const PdfBodyGenerator generator(code, number, size);
    std::string body(static_cast<std::size_t>(generator.Size()), '\0');
    generator.Fill(0, body.data(), body.size());
    return body;
}
