// The one-page PDFs the OPS stand-in serves: real, minimal PDF documents (a
// catalogue, one page, its text, a standard font, a cross-reference table)
// that libqpdf reads, each page's text naming its document and its place, so
// that a test can tell from a joined document which pages it holds, in
// which order.
#pragma once

#include <string>

// "JP2000123456 A page 2 of 3": what the page of that document shows.
std::string PageLabel(const std::string& countryAndNumber, const std::string& kind, int page,
                      int pages);

// A one-page PDF whose page shows label (printable ASCII without '(', ')'
// and '\').
std::string OnePagePdf(const std::string& label);
