// Reading OPS's XML with pugixml, which leaves namespaces to its caller:
// elements are known by their namespace and local name, whatever prefix an
// answer binds the namespace to. An answer comes from the network, so a walk
// over it neither recurses nor climbs back to the root for each element:
// pugixml's own parse and its freeing of a document do neither.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string_view>

inline constexpr char kOpsNamespace[] = "http://ops.epo.org";

// The name after the prefix: "document-instance" of "ops:document-instance".
std::string_view LocalName(const pugi::xml_node& element);

// The namespace the element's prefix (or, without one, the default namespace)
// is bound to where it stands; empty when none is. It climbs the element's
// ancestors: for an element near the root, never for each element of a walk
// (WalkElements).
std::string_view NamespaceOf(const pugi::xml_node& element);

// Whether node is an element of that namespace (empty: of no namespace) and
// local name; NamespaceOf's climb.
bool IsElement(const pugi::xml_node& node, std::string_view ns, std::string_view localName);

// The first child element with that local name, in any namespace.
pugi::xml_node ChildNamed(const pugi::xml_node& element, std::string_view localName);

// Parses text into document; false, the document left empty, when it is no
// well-formed XML.
[[nodiscard]] bool ParseXml(std::string_view text, pugi::xml_document& document);

// An element met on a walk: the namespace NamespaceOf would give, and its
// depth, the document element's being 1.
struct XmlElement {
    pugi::xml_node node;
    std::string_view ns;
    std::size_t depth = 0;
};

// Visits the elements of document once each, in document order, without
// recursion; visit returns whether to walk the element's children. The
// namespace bindings are kept on the way down, so that the walk costs
// O(n log n) in the answer's elements and attributes whatever its shape.
// False, the walk ended there, at the first element deeper than maxDepth,
// which is not visited.
[[nodiscard]] bool WalkElements(const pugi::xml_document& document, std::size_t maxDepth,
                                const std::function<bool(const XmlElement&)>& visit);
