/*
 * Builds small PDF files in memory as strings, from the inside out: a label becomes a content
 * stream, the stream an object, and the objects are joined and followed by a table of their byte
 * offsets. Objects refer to each other by number, and a number is just the place in the list plus
 * one, so reordering the list breaks the references.
 */
#include "tools/ops_standin/page_pdf.h"

#include <cstdint>
#include <cstdio>

namespace {

// Bytes that no compression shrinks, the same for the same seed (xorshift64).
std::string Scrambled(std::size_t size, const std::string& seed) {
    // The seed's bytes are folded into the state before the first output, so each label gets its
    // own repeatable sequence. Every later step yields one byte, the low eight bits of the state.
    std::uint64_t state = 14695981039346656037ULL;
    for (const char c : seed) {
        state = (state ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    }
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        bytes[i] = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

} // namespace

std::string PageLabel(const std::string& countryAndNumber, const std::string& kind, int page,
                      int pages) {
    return countryAndNumber + " " + kind + " page " + std::to_string(page) + " of " +
           std::to_string(pages);
}

std::string LabelContent(const std::string& label) {
    // The label goes in unescaped, which is why parentheses and backslashes are ruled out. /F1 has
    // to match the font name in OnePagePdf's resources.
    return "BT /F1 18 Tf 72 720 Td (" + label + ") Tj ET\n";
}

std::string StreamObject(const std::string& entries, const std::string& data) {
    // An end of line before "endstream", which /Length does not count.
    const bool endsLine = !data.empty() && data.back() == '\n';
    return "<< " + entries + (entries.empty() ? "" : " ") + "/Length " +
           std::to_string(data.size()) + " >>\nstream\n" + data + (endsLine ? "" : "\n") +
           "endstream";
}

std::string PdfOfObjects(const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the table must point at its first byte. The
        // header is 15 bytes long, so object 1 gets the entry "0000000015 00000 n ".
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // An entry is exactly 20 bytes, counting the space and the newline at its end, as the
        // format demands; the 21st holds the terminating null.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string OnePagePdf(const std::string& label, std::size_t imageBytes) {
    // The image is among the page's resources, so that a join keeps it, but
    // never drawn.
    const std::string image = imageBytes == 0 ? "" : " /XObject << /Im1 6 0 R >>";
    std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 5 0 R >>" +
            image + " >> /Contents 4 0 R >>",
        StreamObject("", LabelContent(label)),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    // Appended last, the image becomes object 6, the number /Im1 refers to. Both depend on
    // imageBytes, so the reference never appears without its object.
    if (imageBytes > 0) {
        objects.push_back(StreamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 "
                                       "/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter "
                                       "/DCTDecode",
                                       Scrambled(imageBytes, label)));
    }
    return PdfOfObjects(objects);
}
