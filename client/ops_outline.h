// The outline of a document joined from OPS's pages: one entry per section
// that the image inquiry names, in English, so that a reader finds the
// claims without paging through the description.
#pragma once

#include "client/ops_inquiry.h"
#include "files/pdf_join.h"

#include <string>
#include <string_view>
#include <vector>

// The English title of a section that OPS names name: "Abstract",
// "Bibliography", "Description", "Claims", "Drawings", "Search report"; a
// name not among them as OPS writes it, its first letter upper case and
// the rest lower case ("AMENDMENTS": "Amendments").
std::string OpsSectionTitle(std::string_view name);

// The outline entries of sections, in the order of their first pages (those
// that start on the same page in the inquiry's order), each pointing at its
// first page.
std::vector<PdfOutlineEntry> OpsOutline(const std::vector<OpsSection>& sections);
