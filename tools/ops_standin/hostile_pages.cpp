#include "tools/ops_standin/hostile_pages.h"

#include "tools/ops_standin/page_pdf.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace {

constexpr char kCatalogue[] = "<< /Type /Catalog /Pages 2 0 R >>";
constexpr char kFont[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
constexpr char kPageTree[] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

std::string Ref(std::size_t object) {
    return std::to_string(object) + " 0 R";
}

// The page object, its parent's number given, with these resources and
// contents.
std::string Page(std::size_t parent, const std::string& resources, const std::string& contents) {
    return "<< /Type /Page /Parent " + Ref(parent) + " /MediaBox [0 0 595 842] /Resources " +
           resources + " /Contents " + contents + " >>";
}

// Deflates data in one piece (zlib's format, as /FlateDecode reads it).
std::string Deflated(const std::string& data) {
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), data.size(),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflate failed");
    }
    out.resize(size);
    return out;
}

// kFilterBombBytes zeros deflated, made without deflating them all: each MiB
// of zeros after a full flush deflates to the same bytes, so the stream is
// the header, that block once per MiB, the last block and the checksum of
// the whole (Adler-32 of n zeros: 1 and n modulo 65521).
std::string DeflatedZeros() {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::string zeros(kMiB, '\0');
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflate failed");
    }
    auto deflateSome = [&stream](const std::string& in, int flush) {
        std::string out(in.size() + 1024, '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        stream.avail_in = static_cast<uInt>(in.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        deflate(&stream, flush);
        out.resize(out.size() - stream.avail_out);
        return out;
    };
    const std::string first = deflateSome(zeros, Z_FULL_FLUSH); // header and block
    const std::string block = deflateSome(zeros, Z_FULL_FLUSH);
    std::string last = deflateSome({}, Z_FINISH);
    deflateEnd(&stream);
    constexpr std::uint64_t kBlocks = kFilterBombBytes / kMiB;
    std::string deflated = first;
    deflated.reserve(first.size() + block.size() * kBlocks + last.size());
    for (std::uint64_t i = 1; i < kBlocks; ++i) {
        deflated += block;
    }
    const std::uint32_t adler =
        static_cast<std::uint32_t>(kFilterBombBytes % 65521) << 16 | std::uint32_t{1};
    last.resize(last.size() - 4);
    for (const int shift : {24, 16, 8, 0}) {
        last += static_cast<char>((adler >> shift) & 0xFF);
    }
    return deflated + last;
}

} // namespace

std::string ObjectChainPdf(const std::string& label, int links) {
    // 1 catalogue, 2 pages, 3 page, 4 contents, 5 font, 6... the chain.
    std::vector<std::string> objects{kCatalogue, kPageTree, Page(2, Ref(6), Ref(4)),
                                     StreamObject("", LabelContent(label)), kFont};
    for (int link = 0; link < links; ++link) {
        const std::size_t next = objects.size() + 2;
        objects.push_back(link == 0          ? "<< /Font << /F1 5 0 R >> /N " + Ref(next) + " >>"
                          : link + 1 < links ? "<< /N " + Ref(next) + " >>"
                                             : "<< >>");
    }
    return PdfOfObjects(objects);
}

std::string DeepPageTreePdf(const std::string& label, int levels) {
    // 1 catalogue, 2 ... levels + 1 the tree's nodes, then the page, its
    // contents and its font.
    const std::size_t page = static_cast<std::size_t>(levels) + 2;
    std::vector<std::string> objects{kCatalogue};
    for (std::size_t node = 2; node < page; ++node) {
        objects.push_back("<< /Type /Pages " + (node > 2 ? "/Parent " + Ref(node - 1) + " " : "") +
                          "/Kids [" + Ref(node + 1) + "] /Count 1 >>");
    }
    objects.push_back(Page(page - 1, "<< /Font << /F1 " + Ref(page + 2) + " >> >>", Ref(page + 1)));
    objects.push_back(StreamObject("", LabelContent(label)));
    objects.push_back(kFont);
    return PdfOfObjects(objects);
}

std::string FilterBombPdf(const std::string& label) {
    static const std::string bomb = Deflated(DeflatedZeros());
    return PdfOfObjects({kCatalogue, kPageTree,
                         Page(2, "<< /Font << /F1 5 0 R >> >>", "[4 0 R 6 0 R]"),
                         StreamObject("", LabelContent(label)), kFont,
                         StreamObject("/Filter [/FlateDecode /FlateDecode]", bomb)});
}

std::string LargeImagePdf(const std::string& label, std::size_t imageBytes) {
    // A fixed sequence (xorshift) that no filter shrinks.
    std::string image(imageBytes, '\0');
    std::uint32_t state = 2463534242U;
    for (char& byte : image) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    const std::string width = std::to_string(imageBytes);
    return PdfOfObjects({kCatalogue, kPageTree,
                         Page(2, "<< /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >>", Ref(4)),
                         StreamObject("", "q 523 0 0 1 36 36 cm /Im1 Do Q\n" + LabelContent(label)),
                         kFont,
                         StreamObject("/Type /XObject /Subtype /Image /Width " + width +
                                          " /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
                                      image)});
}
