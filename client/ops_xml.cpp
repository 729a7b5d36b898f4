/*
 * Finds elements in a pugixml tree by local name and namespace, which pugixml does not resolve
 * itself: to it "ops:a" is just a name. The views returned point into the document and are valid
 * only while it lives unchanged.
 */
#include "client/ops_xml.h"

#include <string>

std::string_view LocalName(const pugi::xml_node& element) {
    const std::string_view name = element.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string_view NamespaceOf(const pugi::xml_node& element) {
    const std::string_view name = element.name();
    const std::size_t colon = name.find(':');
    // "ops:a" is looked up as xmlns:ops, a name without a prefix as xmlns.
    const std::string attribute =
        colon == std::string_view::npos ? "xmlns" : "xmlns:" + std::string(name.substr(0, colon));
    // The nearest declaration wins. An undeclared prefix gives an empty namespace, just as no
    // namespace does.
    for (pugi::xml_node node = element; node; node = node.parent()) {
        if (const pugi::xml_attribute bound = node.attribute(attribute.c_str())) {
            return bound.value();
        }
    }
    return {};
}

bool IsElement(const pugi::xml_node& node, std::string_view ns, std::string_view localName) {
    return node.type() == pugi::node_element && LocalName(node) == localName &&
           NamespaceOf(node) == ns;
}

// Looks at direct children only and ignores the namespace; a null node means none matched.
pugi::xml_node ChildNamed(const pugi::xml_node& element, std::string_view localName) {
    for (const pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_element && LocalName(child) == localName) {
            return child;
        }
    }
    return {};
}

bool ParseXml(std::string_view text, pugi::xml_document& document) {
    // No entities beyond XML's own are expanded by pugixml, so an answer
    // cannot make the reader fetch or grow anything.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(),
                             pugi::parse_default | pugi::parse_trim_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        // pugixml can leave the part read before the error in the document, so it is emptied.
        document.reset();
        return false;
    }
    return true;
}
