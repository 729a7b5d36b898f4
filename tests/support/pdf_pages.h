// What a PDF's pages show, read with libqpdf: a test checks by it that a
// joined document holds the right pages in the right order.
#pragma once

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
