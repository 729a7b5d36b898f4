// What a PDF's pages show, read with libqpdf: a test checks by it that a
// joined document holds the right pages in the right order.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The text that each page of the PDF file at path shows (the strings its
// content draws, joined), one entry per page in order; nothing when libqpdf
// cannot read the file.
std::optional<std::vector<std::string>> PdfPageTexts(const std::string& path);

// The content streams of each page of the PDF pdf (a file's bytes, or a page
// as the stand-in serves it) as it holds them, undecoded, one entry per page
// in order: a test tells by them that a join kept a page's bytes as they
// came. Nothing when libqpdf cannot read it.
std::optional<std::vector<std::vector<std::string>>> PdfPageContentBytes(const std::string& pdf);

// An entry of a PDF's outline as a viewer reads it: its title and the page
// (counted from 0) it leads to; the page count when it leads to no page.
struct PdfOutlineItem {
    std::string title;
    std::size_t page = 0;
    bool operator==(const PdfOutlineItem& other) const {
        return title == other.title && page == other.page;
    }
};

// What the PDF file at path says of itself: its outline's top-level entries
// in order (libqpdf's outline reader), and its information dictionary, each
// key without its slash and its text as UTF-8. Nothing when libqpdf cannot
// read the file.
struct PdfSelfDescription {
    std::vector<PdfOutlineItem> outline;
    std::map<std::string, std::string> info;
    bool showsOutline = false; // /PageMode /UseOutlines
};
std::optional<PdfSelfDescription> ReadPdfSelfDescription(const std::string& path);
