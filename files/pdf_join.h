// One document out of one-page PDFs: OPS serves a document page by page, and
// the user wants it as one file. The pages are joined by libqpdf, which
// rewrites them into a new, valid PDF, with the document's information and
// an outline of its sections; nothing here edits PDF bytes itself.
// The pages come from the network: their streams are copied as they came,
// never decoded (a few KB can decode to gigabytes), a page whose objects
// libqpdf would walk deeper than it may is refused, and the join runs on a
// stack of its own, sized for what it lets through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct PdfJoinResult {
    enum class Outcome {
        Joined,
        BadPage,     // pages[page] is no readable PDF of exactly one page
        TooBig,      // the joined document would be larger than maxBytes
        WriteFailed, // the sink refused a piece
        Stopped,     // the stop asked for it
    };
    Outcome outcome = Outcome::Joined;
    // BadPage: the index of the page at fault, or the number of pages when
    // libqpdf failed while writing the document and cannot say which.
    std::size_t page = 0;
    std::string detail; // what libqpdf said, for a trace
};

// An entry of the joined document's outline (its bookmarks): title, shown
// as it stands, pointing at the top of page (counted from 0).
struct PdfOutlineEntry {
    std::string title;
    std::size_t page = 0;
};

// What the joined document says of itself: its information dictionary
// (Title, Subject, Creator, CreationDate; an empty text is left out, and all
// of them without a title) and its outline, in the order given. An entry
// whose page the document does not have is left out; no entries, no outline.
struct PdfDocumentInfo {
    std::string title;
    std::string subject;
    std::string creator;
    std::time_t created = 0; // CreationDate, in local time with its offset; 0: none
    std::vector<PdfOutlineEntry> outline;
};

// Receives the joined document piece by piece; false stops the join. It is
// called on the join's own thread.
using PdfSink = std::function<bool(std::string_view piece)>;

// Asked before each page is read and before each piece goes to the sink, on
// the join's own thread: true stops the join (a cancel, a deadline).
using PdfStop = std::function<bool()>;

// Joins the one-page PDF files at pagePaths, in that order, into one PDF
// handed to sink, of at most maxBytes, that says of itself what info says.
// On a failure the sink may have had part of the document: its caller
// discards what it received.
[[nodiscard]] PdfJoinResult JoinPdfPages(const std::vector<std::string>& pagePaths,
                                         const PdfSink& sink, std::uint64_t maxBytes,
                                         const PdfStop& stop = {},
                                         const PdfDocumentInfo& info = {});

// The same for one-page PDFs held in memory (pages[i] the bytes of page
// i + 1), which must stay unchanged until it returns.
[[nodiscard]] PdfJoinResult JoinPdfPageBytes(const std::vector<std::string>& pages,
                                             const PdfSink& sink, std::uint64_t maxBytes,
                                             const PdfStop& stop = {});

// The same as JoinPdfPages, written to the descriptor fd.
[[nodiscard]] PdfJoinResult JoinPdfPagesToFd(const std::vector<std::string>& pagePaths, int fd,
                                             std::uint64_t maxBytes,
                                             const PdfDocumentInfo& info = {});

// A PDF date of when, in local time with its offset: "D:20261231120000+09'00'".
std::string PdfDate(std::time_t when);
