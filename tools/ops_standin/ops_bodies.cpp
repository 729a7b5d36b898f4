#include "tools/ops_standin/ops_bodies.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr char kInquiryStyle[] =
    "<?xml-stylesheet type=\"text/xsl\" href=\"/3.2/style/pub-inquiry.xsl\"?>\n";

// The sections of a whole document, named as OPS names them, each with the
// page it starts on: front matter on page 1, the description from page 2,
// the claims before the drawings, the search report last.
// A name no client knows comes after the claims, before the drawings.
std::string Sections(int pages, OpsStandinSections which) {
    if (which == OpsStandinSections::None) {
        return {};
    }
    const int description = std::min(2, pages);
    const int claims = std::max(description, pages - 1);
    std::vector<std::pair<const char*, int>> sections{
        {"ABSTRACT", 1},     {"BIBLIOGRAPHY", 1},
        {"CLAIMS", claims},  {"DESCRIPTION", description},
        {"DRAWINGS", pages}, {"SEARCH_REPORT", pages},
    };
    if (which == OpsStandinSections::WithUnknown) {
        sections.insert(sections.begin() + 3, {"AMENDMENTS", std::max(claims, pages - 1)});
    }
    std::string xml;
    for (const auto& [name, start] : sections) {
        xml += std::string("        <ops:document-section name=\"") + name + "\" start-page=\"" +
               std::to_string(start) + "\"/>\n";
    }
    return xml;
}

// The formats an instance offers: a first-page clipping comes as images too.
std::vector<std::string> Formats(const OpsStandinInstance& instance) {
    if (instance.desc == "FirstPageClipping") {
        return {"application/pdf", "image/jpeg", "image/png"};
    }
    if (instance.tiffOnly) {
        return {"application/tiff"};
    }
    return {"application/pdf", "application/tiff"};
}

// The publication a link names: "published-data/images/JP/2000123456/A".
std::string PublicationOf(const std::string& link) {
    // Cuts the last part off the link, so links that differ only in that part give the same
    // publication. A link without a slash comes back whole.
    return link.substr(0, link.rfind('/'));
}

std::string Instance(const OpsStandinInstance& instance) {
    std::string xml = "      <ops:document-instance system=\"ops.epo.org\" number-of-pages=\"" +
                      std::to_string(instance.pages) + "\" desc=\"" + instance.desc + "\" link=\"" +
                      instance.link + "\">\n" + "        <ops:document-format-options>\n";
    for (const std::string& format : Formats(instance)) {
        xml += "          <ops:document-format>" + format + "</ops:document-format>\n";
    }
    xml += "        </ops:document-format-options>\n";
    if (instance.desc == "FullDocument") {
        xml += Sections(instance.pages, instance.sections);
    }
    return xml + "      </ops:document-instance>\n";
}

} // namespace

std::string InquiryXml(const std::string& reference,
                       const std::vector<OpsStandinInstance>& instances) {
    std::string xml = std::string(kXmlDeclaration) + kInquiryStyle +
                      "<ops:world-patent-data xmlns=\"http://www.epo.org/exchange\" "
                      "xmlns:ops=\"http://ops.epo.org\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
                      "  <ops:document-inquiry>\n"
                      "    <ops:publication-reference>\n"
                      "      <document-id document-id-type=\"epodoc\"><doc-number>" +
                      reference +
                      "</doc-number></document-id>\n"
                      "    </ops:publication-reference>\n";
    std::string open;
    for (const OpsStandinInstance& instance : instances) {
        const std::string publication = PublicationOf(instance.link);
        if (publication != open) {
            if (!open.empty()) {
                xml += "    </ops:inquiry-result>\n";
            }
            open = publication;
            // "published-data/images/CC/NUMBER/KIND": the publication's own
            // country, number and kind, a family member's included.
            std::vector<std::string> parts;
            for (std::size_t from = 0, slash = 0; slash != std::string::npos; from = slash + 1) {
                slash = publication.find('/', from);
                parts.push_back(publication.substr(from, slash - from));
            }
            parts.resize(5);
            xml += "    <ops:inquiry-result>\n"
                   "      <publication-reference><document-id document-id-type=\"docdb\">"
                   "<country>" +
                   parts[2] + "</country><doc-number>" + parts[3] + "</doc-number><kind>" +
                   parts[4] + "</kind></document-id></publication-reference>\n";
        }
        xml += Instance(instance);
    }
    if (!open.empty()) {
        xml += "    </ops:inquiry-result>\n";
    }
    return xml + "  </ops:document-inquiry>\n</ops:world-patent-data>\n";
}

std::string FaultXml(const std::string& code, const std::string& message) {
    return std::string(kXmlDeclaration) + "<fault xmlns=\"http://ops.epo.org\">\n  <code>" + code +
           "</code>\n  <message>" + message + "</message>\n</fault>\n";
}

std::string ErrorXml(const std::string& code, const std::string& message) {
    // Unlike the fault above, this has no XML declaration and no namespace.
    return "<error><code>" + code + "</code><message>" + message + "</message></error>";
}

std::string LapsedTokenXml() {
    return "<error><code>400</code><message>invalid_access_token</message>"
           "<description>Access token is invalid</description></error>\t\t\n\t\n\t\t\n";
}

std::string FairUseXml(const std::string& message, const std::string& moreInfo) {
    return "<error><code>403</code><message>" + message + "</message><moreInfo>" + moreInfo +
           "</moreInfo></error>";
}

std::string TokenJson(const std::string& token, int expiresIn) {
    return "{\n  \"refresh_token_expires_in\" : \"0\",\n  \"api_product_list\" : \"[ops-prod]\",\n"
           "  \"api_product_list_json\" : [ \"ops-prod\" ],\n"
           "  \"organization_name\" : \"standin\",\n"
           "  \"developer.email\" : \"developer@standin.invalid\",\n"
           "  \"token_type\" : \"BearerToken\",\n  \"issued_at\" : \"1700000000000\",\n"
           "  \"client_id\" : \"standin-client\",\n  \"access_token\" : \"" +
           token +
           "\",\n  \"application_name\" : \"standin-application\",\n"
           "  \"scope\" : \"core\",\n  \"expires_in\" : \"" +
           std::to_string(expiresIn) +
           "\",\n  \"refresh_count\" : \"0\",\n  \"status\" : \"approved\"\n}\n";
}
