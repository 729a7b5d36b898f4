/*
 * Writes a PDF of one page that shows its label, so that the pages served can be told apart.
 * OnePagePdf appends the objects to one string and notes where each begins, since the
 * cross-reference table at the end needs these byte offsets.
 */
#include "tools/ops_standin/page_pdf.h"

#include <cstdio>
#include <vector>

std::string PageLabel(const std::string& countryAndNumber, const std::string& kind, int page,
                      int pages) {
    return countryAndNumber + " " + kind + " page " + std::to_string(page) + " of " +
           std::to_string(pages);
}

std::string OnePagePdf(const std::string& label) {
    // The label goes into a PDF string as it is, so it must hold no parentheses or backslashes.
    const std::string content = "BT /F1 18 Tf 72 720 Td (" + label + ") Tj ET\n";
    // The order is fixed: index i becomes object i + 1, and references such as 4 0 R rely on it.
    const std::vector<std::string> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] "
        "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        // An entry is exactly 20 bytes, plus the terminating zero. The first object follows 15
        // bytes of header, so its entry begins with 0000000015.
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
