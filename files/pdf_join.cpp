/*
 * Joins one-page PDFs into one document and hands the bytes to a sink as libqpdf produces them.
 * The entry points differ only in how a page is read and where the output goes; JoinPages does the
 * work for them. It adds the page of each source to a new document, then writes that through
 * SinkPipeline, which stops an oversized or refused output by throwing. JoinPages turns the
 * exceptions into a PdfJoinResult.
 */
#include "files/pdf_join.h"

#include "files/write_all.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <memory>

namespace {

// Neither type derives from std::exception, so the last handler in JoinPages cannot report them as
// a bad page.
struct SinkRefused {};
struct SizeExceeded {};

// Hands libqpdf's output to the sink and counts it against the bound.
class SinkPipeline final : public Pipeline {
public:
    SinkPipeline(const PdfSink& sink, std::uint64_t maxBytes)
        : Pipeline("joined document", nullptr), m_sink(sink), m_maxBytes(maxBytes) {}

    void write(unsigned char const* data, size_t len) override {
        // Counted before the sink is called, so it never receives more than maxBytes: with a bound
        // of 100, pieces of 60 and 50 bytes make 110, and the sink has had only the first.
        m_written += len;
        if (m_written > m_maxBytes) {
            throw SizeExceeded{};
        }
        if (len > 0 && !m_sink(std::string_view(reinterpret_cast<const char*>(data), len))) {
            throw SinkRefused{};
        }
    }
    void finish() override {}

private:
    const PdfSink& m_sink;
    std::uint64_t m_maxBytes;
    std::uint64_t m_written = 0;
};

// Joins count pages, page i read into its QPDF by read(i, qpdf).
template <class Read>
PdfJoinResult JoinPages(std::size_t count, const Read& read, const PdfSink& sink,
                        std::uint64_t maxBytes) {
    using Outcome = PdfJoinResult::Outcome;
    // The pages' objects are copied into the new document lazily, while it is
    // written: every source stays open until then.
    std::vector<std::shared_ptr<QPDF>> sources;
    if (count == 0) {
        return {Outcome::BadPage, 0, "no pages to join"};
    }
    // Declared outside the try so that the last handler can name the page being read when libqpdf
    // threw.
    std::size_t index = 0;
    try {
        const std::shared_ptr<QPDF> joined = QPDF::create();
        joined->setSuppressWarnings(true);
        joined->emptyPDF();
        QPDFPageDocumentHelper joinedPages(*joined);
        for (; index < count; ++index) {
            std::shared_ptr<QPDF> source = QPDF::create();
            source->setSuppressWarnings(true);
            read(index, *source);
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*source).getAllPages();
            if (pages.size() != 1) {
                return {Outcome::BadPage, index,
                        "it holds " + std::to_string(pages.size()) + " pages, not one"};
            }
            joinedPages.addPage(pages.front(), false);
            sources.push_back(std::move(source));
        }
        // From here a failure belongs to no single page: with three pages it is reported as page
        // 3, one past the last index.
        index = count;
        SinkPipeline pipeline(sink, maxBytes);
        QPDFWriter writer(*joined);
        writer.setOutputPipeline(&pipeline);
        // The same pages give the same bytes, so that a document fetched
        // twice can be told unchanged.
        writer.setDeterministicID(true);
        writer.write();
    } catch (const SizeExceeded&) {
        return {Outcome::TooBig, 0, {}};
    } catch (const SinkRefused&) {
        return {Outcome::WriteFailed, 0, {}};
    } catch (const std::exception& error) {
        return {Outcome::BadPage, index, error.what()};
    }
    return {Outcome::Joined, 0, {}};
}

} // namespace

PdfJoinResult JoinPdfPages(const std::vector<std::string>& pagePaths, const PdfSink& sink,
                           std::uint64_t maxBytes) {
    return JoinPages(
        pagePaths.size(),
        [&](std::size_t index, QPDF& source) { source.processFile(pagePaths[index].c_str()); },
        sink, maxBytes);
}

PdfJoinResult JoinPdfPageBytes(const std::vector<std::string>& pages, const PdfSink& sink,
                               std::uint64_t maxBytes) {
    return JoinPages(
        pages.size(),
        [&](std::size_t index, QPDF& source) {
            // The name libqpdf puts in its messages, counted from 1, while the result's page
            // counts from 0.
            const std::string description = "page " + std::to_string(index + 1);
            source.processMemoryFile(description.c_str(), pages[index].data(), pages[index].size());
        },
        sink, maxBytes);
}

PdfJoinResult JoinPdfPagesToFd(const std::vector<std::string>& pagePaths, int fd,
                               std::uint64_t maxBytes) {
    // A failed write comes back as WriteFailed; fd stays open for the caller.
    return JoinPdfPages(
        pagePaths, [fd](std::string_view piece) { return WriteAll(fd, piece); }, maxBytes);
}
