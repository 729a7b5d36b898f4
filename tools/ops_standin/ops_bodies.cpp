#include "tools/ops_standin/ops_bodies.h"

namespace {

constexpr char kXmlDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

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
    // TIFF is offered for each instance, PDF only where the instance isn't marked as TIFF only.
    if (!instance.tiffOnly) {
        xml += "          <ops:document-format>application/pdf</ops:document-format>\n";
    }
    xml += "          <ops:document-format>application/tiff</ops:document-format>\n"
           "        </ops:document-format-options>\n";
    if (instance.desc == "FullDocument") {
        xml += "        <ops:document-section name=\"ABSTRACT\" start-page=\"1\"/>\n";
    }
    return xml + "      </ops:document-instance>\n";
}

} // namespace

std::string InquiryXml(const std::string& reference,
                       const std::vector<OpsStandinInstance>& instances) {
    std::string xml = std::string(kXmlDeclaration) +
                      "<ops:world-patent-data xmlns=\"http://www.epo.org/exchange\" "
                      "xmlns:ops=\"http://ops.epo.org\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
                      "  <ops:document-inquiry>\n"
                      "    <ops:publication-reference>\n"
                      "      <document-id document-id-type=\"epodoc\"><doc-number>" +
                      reference +
                      "</doc-number></document-id>\n"
                      "    </ops:publication-reference>\n";
    // The publication whose result element is open; empty as long as there is none.
    std::string open;
    for (const OpsStandinInstance& instance : instances) {
        const std::string publication = PublicationOf(instance.link);
        // Only neighbours are compared, so instances of one publication must stand together: the
        // order A, B, A would give three results.
        if (publication != open) {
            if (!open.empty()) {
                xml += "    </ops:inquiry-result>\n";
            }
            open = publication;
            // "published-data/images/CC/NUMBER/KIND": the publication's own
            // country, number and kind, a family member's included.
            std::vector<std::string> parts;
            // For "published-data/images/JP/2000123456/A" this gives five parts, with JP at 2, the
            // number at 3 and A at 4. The last round finds no slash, takes the rest and ends the
            // loop.
            for (std::size_t from = 0, slash = 0; slash != std::string::npos; from = slash + 1) {
                slash = publication.find('/', from);
                parts.push_back(publication.substr(from, slash - from));
            }
            // Keeps the indexes 2 to 4 below in range: a shorter path is filled up with empty
            // strings.
            parts.resize(5);
            xml += "    <ops:inquiry-result>\n"
                   "      <publication-reference><document-id document-id-type=\"docdb\">"
                   "<country>" +
                   parts[2] + "</country><doc-number>" + parts[3] + "</doc-number><kind>" +
                   parts[4] + "</kind></document-id></publication-reference>\n";
        }
        xml += Instance(instance);
    }
    // Closes the last result. With no instances none was opened, and the answer holds the
    // reference alone.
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

std::string TokenJson(const std::string& token, int expiresIn) {
    // Only the token and its lifetime vary. The lifetime is written as a string, in quotes: 1200
    // becomes "1200".
    return "{\n  \"refresh_token_expires_in\" : \"0\",\n  \"api_product_list\" : \"[ops-prod]\",\n"
           "  \"token_type\" : \"Bearer\",\n  \"issued_at\" : \"1700000000000\",\n"
           "  \"client_id\" : \"standin\",\n  \"access_token\" : \"" +
           token + "\",\n  \"scope\" : \"core\",\n  \"expires_in\" : \"" +
           std::to_string(expiresIn) + "\",\n  \"status\" : \"approved\"\n}\n";
}
