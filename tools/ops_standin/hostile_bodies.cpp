#include "tools/ops_standin/hostile_bodies.h"

#include "tools/ops_standin/hostile_pages.h"
#include "tools/ops_standin/ops_bodies.h"

namespace {

constexpr char kRootStart[] = "<ops:world-patent-data ";
constexpr char kRootEnd[] = "</ops:world-patent-data>";
constexpr char kInquiryStart[] = "<ops:document-inquiry>\n";

std::string Repeated(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

} // namespace

std::string DeepInquiryXml(const std::string& reference,
                           const std::vector<OpsStandinInstance>& instances, int levels) {
    std::string xml = InquiryXml(reference, instances);
    const std::size_t inside = xml.find('>', xml.find(kRootStart)) + 1;
    xml.insert(xml.rfind(kRootEnd), Repeated("</w>", levels));
    xml.insert(inside, Repeated("<w>", levels));
    return xml;
}

std::string WideInquiryXml(const std::string& reference,
                           const std::vector<OpsStandinInstance>& instances, int declarations,
                           int siblings) {
    std::string xml = InquiryXml(reference, instances);
    std::string prefixes;
    for (int i = 0; i < declarations; ++i) {
        prefixes += "xmlns:u" + std::to_string(i) + "=\"urn:unused\" ";
    }
    xml.insert(xml.find(kInquiryStart) + std::string(kInquiryStart).size(),
               Repeated("<n:document-instance/>", siblings) + "\n");
    xml.insert(xml.find(kRootStart) + std::string(kRootStart).size(),
               prefixes + "xmlns:n=\"urn:quillmere:other\" ");
    return xml;
}

std::optional<std::string> HostileInquiryXml(OpsStandinHostile hostile,
                                             const std::string& reference,
                                             const std::vector<OpsStandinInstance>& instances) {
    switch (hostile) {
    case OpsStandinHostile::DeepInquiry:
        return DeepInquiryXml(reference, instances, kHostileInquiryLevels);
    case OpsStandinHostile::WideInquiry:
        return WideInquiryXml(reference, instances, kHostileInquiryDeclarations,
                              kHostileInquirySiblings);
    default:
        return std::nullopt;
    }
}

std::optional<std::string> HostilePagePdf(OpsStandinHostile hostile, const std::string& label,
                                          int page) {
    switch (hostile) {
    case OpsStandinHostile::ObjectChain:
        return page == 2 ? std::optional(ObjectChainPdf(label, kHostileChainLinks)) : std::nullopt;
    case OpsStandinHostile::DeepPageTree:
        return page == 2 ? std::optional(DeepPageTreePdf(label, kHostilePageTreeLevels))
                         : std::nullopt;
    case OpsStandinHostile::FilterBomb:
        return page == 2 ? std::optional(FilterBombPdf(label)) : std::nullopt;
    case OpsStandinHostile::LargeImages:
        return LargeImagePdf(label, kHostileImageBytes);
    default:
        return std::nullopt;
    }
}
