// How deep libqpdf's walks of a document's objects can go. Its reading of the
// page tree and its copy of a page's objects into another document recurse
// once for each object they meet on the way down and once more for each
// array or dictionary within it, as deep as the document goes: a page that
// is a chain of objects, or a page tree as deep, takes as much stack as it
// has links. The weight bounds that depth from above: each object reachable
// from the trailer counts one, and one more for each level of arrays and
// dictionaries on its deepest path (a stream's dictionary the first).
#pragma once

#include <cstddef>

class QPDF;

// Whether the weight of the objects of document is at most bound; reading
// them stops once it is over.
[[nodiscard]] bool ObjectWeightWithin(QPDF& document, std::size_t bound);
