/*
 * Reads PDFs back through libqpdf in three ways: the text their pages draw, their content streams
 * undecoded, and the outline with the information dictionary. Each reader opens a QPDF of its own
 * and fills a local result that it returns only once the walk is complete. A std::exception
 * anywhere on the way becomes nullopt, so a caller gets a whole answer or none.
 */
#include "support/pdf_pages.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <exception>

namespace {

// The literal strings of a content stream: "(text) Tj" draws text.
std::string DrawnText(const std::string& content) {
    std::string text;
    // Takes what stands between each '(' and the next ')', whatever operator follows: "(AB) Tj (C)
    // Tj" gives "ABC". An opening parenthesis with no closing one ends the scan and keeps what was
    // found so far.
    for (std::size_t open = content.find('('); open != std::string::npos;
         open = content.find('(', open + 1)) {
        const std::size_t close = content.find(')', open);
        if (close == std::string::npos) {
            break;
        }
        text += content.substr(open + 1, close - open - 1);
        // The loop goes on searching at open + 1, so this makes it resume behind the string just
        // taken.
        open = close;
    }
    return text;
}

} // namespace

std::optional<std::vector<std::string>> PdfPageTexts(const std::string& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        std::vector<std::string> texts;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
            std::string content;
            for (QPDFObjectHandle& stream : page.getPageContents()) {
                // Decodes general-purpose filters such as Flate, since a compressed stream would
                // show no literal strings. A page's streams are joined before the search because
                // together they form one content.
                const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
                content.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            }
            texts.push_back(DrawnText(content));
        }
        return texts;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::vector<std::vector<std::string>>> PdfPageContentBytes(const std::string& pdf) {
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // libqpdf reads from the caller's buffer without copying it, so pdf has to outlive
        // document; here both last for the whole call.
        document.processMemoryFile("page", pdf.data(), pdf.size());
        std::vector<std::vector<std::string>> pages;
        for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
            std::vector<std::string> contents;
            for (QPDFObjectHandle& stream : page.getPageContents()) {
                const std::shared_ptr<Buffer> data = stream.getRawStreamData();
                contents.emplace_back(reinterpret_cast<const char*>(data->getBuffer()),
                                      data->getSize());
            }
            pages.push_back(std::move(contents));
        }
        return pages;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<PdfSelfDescription> ReadPdfSelfDescription(const std::string& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        PdfSelfDescription description;
        std::vector<QPDFObjectHandle> pages = pdf.getAllPages();
        QPDFOutlineDocumentHelper outlines(pdf);
        for (QPDFOutlineObjectHelper& item : outlines.getTopLevelOutlines()) {
            QPDFObjectHandle target = item.getDestPage();
            std::size_t page = 0;
            // Pages are matched by object and generation number. Without a match the loop stops at
            // pages.size(), so in a three-page document an entry that leads nowhere gets page 3.
            while (page < pages.size() && !(pages[page].getObjGen() == target.getObjGen())) {
                ++page;
            }
            description.outline.push_back({item.getTitle(), page});
        }
        QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
        // A missing /Info comes back as a null object, not an error, and leaves the map empty.
        if (info.isDictionary()) {
            for (const std::string& key : info.getKeys()) {
                QPDFObjectHandle value = info.getKey(key);
                // "/Title" is stored as "Title". A value that is not a string still gets its
                // entry, with "?" as its text.
                description.info[key.substr(1)] = value.isString() ? value.getUTF8Value() : "?";
            }
        }
        QPDFObjectHandle mode = pdf.getRoot().getKey("/PageMode");
        description.showsOutline = mode.isName() && mode.getName() == "/UseOutlines";
        return description;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
