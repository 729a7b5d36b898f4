#include "client/ops_xml.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

std::string_view PrefixOf(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

// The prefix an attribute binds ("" for the default namespace), when it is a
// namespace declaration.
std::optional<std::string_view> DeclaredPrefix(std::string_view attribute) {
    constexpr std::string_view kXmlns = "xmlns";
    if (attribute.rfind(kXmlns, 0) != 0) {
        return std::nullopt;
    }
    attribute.remove_prefix(kXmlns.size());
    if (attribute.empty()) {
        return std::string_view();
    }
    if (attribute.front() != ':') {
        return std::nullopt;
    }
    return attribute.substr(1);
}

// The bindings in force where the walk stands: each prefix's, innermost
// last, and every one made by the elements open, in order, so that leaving
// an element undoes its own.
class Bindings {
public:
    void Enter(const pugi::xml_node& element) {
        m_marks.push_back(m_made.size());
        for (const pugi::xml_attribute attribute : element.attributes()) {
            if (const std::optional<std::string_view> prefix = DeclaredPrefix(attribute.name())) {
                m_bound[*prefix].push_back(attribute.value());
                m_made.push_back(*prefix);
            }
        }
    }
    void Leave() {
        for (std::size_t made = m_made.size(); made > m_marks.back(); --made) {
            m_bound[m_made[made - 1]].pop_back();
        }
        m_made.resize(m_marks.back());
        m_marks.pop_back();
    }
    std::string_view NamespaceOf(std::string_view name) const {
        const auto bound = m_bound.find(PrefixOf(name));
        return bound == m_bound.end() || bound->second.empty() ? std::string_view()
                                                               : bound->second.back();
    }
    std::size_t Depth() const { return m_marks.size(); }

private:
    std::map<std::string_view, std::vector<std::string_view>> m_bound;
    std::vector<std::string_view> m_made;
    std::vector<std::size_t> m_marks;
};

} // namespace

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

bool WalkElements(const pugi::xml_document& document, std::size_t maxDepth,
                  const std::function<bool(const XmlElement&)>& visit) {
    Bindings bindings;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            if (bindings.Depth() == maxDepth) {
                return false;
            }
            bindings.Enter(node);
            if (visit({node, bindings.NamespaceOf(node.name()), bindings.Depth()}) &&
                node.first_child()) {
                node = node.first_child();
                continue;
            }
            bindings.Leave();
        }
        // On to the next sibling, or to that of the nearest open element
        // that has one, leaving the elements passed on the way up.
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == document) {
                return true;
            }
            bindings.Leave();
        }
        node = node.next_sibling();
    }
    return true;
}
