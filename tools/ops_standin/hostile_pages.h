// Pages that no real OPS serves, for the stand-in's numbers 2099-0002xx and
// for tests and benchmarks of the join: what a hostile server, or anything on
// the path of a plain-http base or a proxy, could send in place of a page.
// Each is a real one-page PDF that libqpdf reads, whose page shows its label
// as OnePagePdf's pages do, built at the size that hurt a join that recursed,
// decoded streams or could not be stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The links of the object chain and the levels of the page tree below.
inline constexpr int kHostileChainLinks = 60000;
inline constexpr int kHostilePageTreeLevels = 60000;
// What the filter bomb's content stream decodes to: 4 GiB of zeros.
inline constexpr std::uint64_t kFilterBombBytes = std::uint64_t{4} << 30;

// The page's resources hold a chain of links indirect objects, each naming
// the next (about 3.4 MB for kHostileChainLinks).
std::string ObjectChainPdf(const std::string& label, int links);

// The page lies levels page-tree nodes below the catalogue's.
std::string DeepPageTreePdf(const std::string& label, int levels);

// Besides the content stream of its label, the page has a second one that is
// Flate over Flate of kFilterBombBytes zeros, which content streams take as
// white space: about 10 KB in all.
std::string FilterBombPdf(const std::string& label);

// Besides its label, the page draws an image of imageBytes bytes that do not
// compress, kept unfiltered: a scanned page's size, without its encoding.
std::string LargeImagePdf(const std::string& label, std::size_t imageBytes);
