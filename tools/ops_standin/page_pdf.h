// The one-page PDFs the OPS stand-in serves: real, minimal PDF documents (a
// catalogue, one page, its text, a standard font, a cross-reference table)
// that libqpdf reads, each page's text naming its document and its place, so
// that a test can tell from a joined document which pages it holds, in
// which order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// "JP2000123456 A page 2 of 3": what the page of that document shows.
std::string PageLabel(const std::string& countryAndNumber, const std::string& kind, int page,
                      int pages);

// A one-page PDF whose page shows label (printable ASCII without '(', ')'
// and '\'). With imageBytes, the page also holds an image of that many bytes
// of JPEG data that nobody decodes (the same bytes for the same label), as a
// scanned page does: a page as large as OPS's, which no join can shrink.
std::string OnePagePdf(const std::string& label, std::size_t imageBytes = 0);

// The content stream that shows label, as OnePagePdf's page has it.
std::string LabelContent(const std::string& label);

// A PDF of these objects, numbered from 1 in this order, object 1 the
// catalogue: the header, the objects, the cross-reference table, the trailer.
std::string PdfOfObjects(const std::vector<std::string>& objects);

// A stream object of that dictionary's entries (without /Length) and data.
std::string StreamObject(const std::string& entries, const std::string& data);
