// Reading OPS's XML with pugixml, which leaves namespaces to its caller:
// elements are known by their namespace and local name, whatever prefix an
// answer binds the namespace to.
#pragma once

#include <pugixml.hpp>

#include <string_view>

inline constexpr char kOpsNamespace[] = "http://ops.epo.org";

// The name after the prefix: "document-instance" of "ops:document-instance".
std::string_view LocalName(const pugi::xml_node& element);

// The namespace the element's prefix (or, without one, the default namespace)
// is bound to where it stands; empty when none is.
std::string_view NamespaceOf(const pugi::xml_node& element);

// Whether node is an element of that namespace (empty: of no namespace) and
// local name.
bool IsElement(const pugi::xml_node& node, std::string_view ns, std::string_view localName);

// The first child element with that local name, in any namespace.
pugi::xml_node ChildNamed(const pugi::xml_node& element, std::string_view localName);

// Parses text into document; false, the document left empty, when it is no
// well-formed XML.
[[nodiscard]] bool ParseXml(std::string_view text, pugi::xml_document& document);
