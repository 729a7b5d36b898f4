#include "tools/ops_standin/ops_catalogue.h"

#include "tools/ops_standin/page_pdf.h"

#include <map>
#include <regex>
#include <utility>

namespace {

// Only the forms OPS is known to answer: epodoc with the kind after a dot or
// without one (EP1000000.A1, EP1000000), docdb with its kind after a dot or
// glued on (EP1000000.A1, EP1000000A1).
const std::regex kEpodoc(R"(([A-Z]{2})([A-Z]{0,2}[0-9]+)(?:\.([A-Z][0-9]?))?)");
const std::regex kDocdb(R"(([A-Z]{2})([A-Z]{0,2}[0-9]+)\.?([A-Z][0-9]?))");
const std::regex kLink("published-data/images/([A-Z]{2})/([A-Z0-9]+)/([A-Z0-9]+)/([a-z]+)");

constexpr char kSpecialYear[] = "2099";

struct KindPages {
    std::string kind;
    int pages;
};

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The kinds a number of that country and shape is published as, each with
// its page count.
std::vector<KindPages> GenericKinds(const std::string& country, const std::string& number) {
    if (country == "JP") {
        if (AllDigits(number) && number.size() == 10) {
            return {{"A", 3}};
        }
        if (AllDigits(number) && number.size() == 7) {
            // Both texts have seven digits here, so comparing them as text orders them as numbers:
            // 2999999 is a B2 of 2 pages, 3000000 a U of 1.
            return {{number < "3000000" ? "B2" : "U", number < "3000000" ? 2 : 1}};
        }
        return {{"A", 3}, {"B2", 2}, {"U", 1}, {"Y2", 2}}; // an era number: every old kind
    }
    if (country == "EP") {
        return {{"A1", 3}, {"B1", 2}};
    }
    if (country == "WO") {
        return {{"A1", 4}};
    }
    return {{"A", 2}};
}

std::string ImageLink(const std::string& country, const std::string& number,
                      const std::string& kind, const std::string& type) {
    return "published-data/images/" + country + "/" + number + "/" + kind + "/" + type;
}

// A Euro-PCT application as OPS answered it: the EP A1 is listed as a
// one-page cover page of kind A0 (also when A1 is asked for), and its text
// is the WO publication of another number.
const KindPages kEuroPctCover{"A0", 1};
const KindPages kEuroPctText{"A1", 22};
bool IsEuroPctCover(const std::string& country, const std::string& number) {
    return country == "EP" && number == "2643642";
}
bool IsEuroPctText(const std::string& country, const std::string& number) {
    return country == "WO" && number == "2012070004";
}

// The family member whose whole document comes along in every inquiry: a WO
// document of the same number (an EP one for a WO document).
OpsStandinInstance FamilyMember(const std::string& country, const std::string& number) {
    if (IsEuroPctCover(country, number)) {
        return {"FullDocument", ImageLink("WO", "2012070004", kEuroPctText.kind, "fullimage"),
                kEuroPctText.pages, false};
    }
    if (IsEuroPctText(country, number)) {
        return {"FullDocument", ImageLink("EP", "2643642", kEuroPctCover.kind, "fullimage"),
                kEuroPctCover.pages, false};
    }
    if (country == "WO") {
        return {"FullDocument", ImageLink("EP", number, "A1", "fullimage"), 3, false};
    }
    return {"FullDocument", ImageLink("WO", number, "A1", "fullimage"), 4, false};
}

// The wait a black answer asks for in the families 7N and 8N, in
// milliseconds as OPS gives it.
constexpr int kBlackMs = 200;

std::vector<OpsStandinTrouble> Repeated(OpsStandinTrouble::Kind kind, int times) {
    return std::vector<OpsStandinTrouble>(static_cast<std::size_t>(times), {kind, kBlackMs});
}

OpsStandinHostile HostileOf(const std::string& serial) {
    using Hostile = OpsStandinHostile;
    static const std::map<std::string, Hostile> kHostile{
        {"000201", Hostile::DeepInquiry}, {"000202", Hostile::WideInquiry},
        {"000203", Hostile::ObjectChain}, {"000204", Hostile::DeepPageTree},
        {"000205", Hostile::FilterBomb},  {"000206", Hostile::LargeImages},
    };
    const auto found = kHostile.find(serial);
    return found == kHostile.end() ? Hostile::None : found->second;
}

// 2099-SERIAL: the serial names the effect.
void ApplySpecial(const std::string& serial, OpsStandinDocument& document,
                  std::vector<KindPages>& kinds, bool& fullDocument) {
    OpsStandinEffects& effects = document.effects;
    const int digit = serial[1] - '0';
    if (serial == "000404") {
        effects.notFound = true;
    } else if (serial == "000001") {
        fullDocument = false;
    } else if (serial == "000002") {
        kinds = {{"A", 1}};
    } else if (serial == "000003") {
        kinds = {{"A0", 3}};
    } else if (serial == "000004") {
        effects.sections = OpsStandinSections::None;
    } else if (serial == "000005") {
        kinds = {{"A", 5}};
        effects.sections = OpsStandinSections::WithUnknown;
    } else if (serial == "000403") {
        effects.inquiryQuota = true;
    } else if (serial == "000413") {
        effects.quotaPage = 2;
    } else if (serial == "000407" || serial == "000408" || serial == "000429") {
        effects.inquiryStatus = std::stoi(serial);
    } else if (serial == "000440") {
        effects.inquiryStatus = 404;
    } else if (serial == "000444") {
        effects.inquiryCut = true;
    } else if (serial.rfind("0005", 0) == 0) {
        effects.inquiryStatus = 500 + std::stoi(serial.substr(4));
    } else if (serial == "000777") {
        effects.red = true;
    } else if (serial.rfind("0002", 0) == 0) {
        effects.hostile = HostileOf(serial);
    } else if (serial[0] == '5' && digit > 0) {
        effects.busyPage = 2;
        effects.faultyTimes = digit;
    } else if (serial[0] == '6' && digit > 0) {
        effects.cutPage = 2;
        effects.faultyTimes = digit;
    } else if (serial == "000901") {
        effects.inquiryBusy = true;
    } else if (serial == "000801") {
        effects.firstPageTroubles = {{OpsStandinTrouble::Kind::Robot, kBlackMs}};
    } else if (serial == "000802") {
        effects.firstPageTroubles = {{OpsStandinTrouble::Kind::PerMinute, 0}};
    } else if (serial == "000803") {
        effects.firstPageTroubles = {{OpsStandinTrouble::Kind::Black, 3600000}};
    } else if (serial[0] == '7' && digit > 0) {
        // Every cause of a further send once, the pause N times.
        using Kind = OpsStandinTrouble::Kind;
        effects.firstPageTroubles = Repeated(Kind::Black, digit);
        effects.firstPageTroubles.insert(effects.firstPageTroubles.begin(), {Kind::Silent, 0});
        effects.firstPageTroubles.push_back({Kind::InvalidToken, 0});
        effects.firstPageTroubles.push_back({Kind::Busy, 0});
    } else if (serial[0] == '8' && digit > 0) {
        effects.firstPageTroubles = Repeated(OpsStandinTrouble::Kind::Black, digit);
    } else if (serial == "000100") {
        kinds = {{"A", 2}};
        effects.dripPage = 2;
    } else if (serial == "000101") {
        kinds = {{"A", 190}};
    } else if (serial == "000102") {
        kinds = {{"A", 100}};
        effects.pieceMs = 10;
    } else if (serial == "000110" || serial == "000111") {
        kinds = {{"A", 500}};
        effects.imageBytes =
            serial == "000110" ? std::size_t{200} * 1024 : std::size_t{1024} * 1024;
    }
}

OpsStandinDocument Make(const std::string& country, const std::string& number,
                        const std::string& kind) {
    OpsStandinDocument document{country, number, {}, {}};
    std::vector<KindPages> kinds = GenericKinds(country, number);
    bool fullDocument = true;
    if (country == "JP" && number.size() == 10 && number.rfind(kSpecialYear, 0) == 0) {
        ApplySpecial(number.substr(4), document, kinds, fullDocument);
    }
    const bool euroPctCover = IsEuroPctCover(country, number);
    if (euroPctCover) {
        kinds = {kEuroPctCover};
    } else if (IsEuroPctText(country, number)) {
        kinds = {kEuroPctText};
    }
    if (!kind.empty() && !euroPctCover) {
        // A kind asked for: that publication alone, however the catalogue
        // names its kind.
        std::vector<KindPages> only;
        for (const KindPages& each : kinds) {
            if (each.kind == kind || (each.kind.size() > kind.size() && each.kind[0] == kind[0])) {
                only.push_back(each);
            }
        }
        kinds = only.empty() ? std::vector<KindPages>{{kind, 2}} : only;
    }
    // As OPS lists them: the whole documents, the drawings, the clipping.
    for (const auto& [each, pages] : kinds) {
        if (fullDocument) {
            document.instances.push_back({"FullDocument",
                                          ImageLink(country, number, each, "fullimage"), pages,
                                          false, document.effects.sections});
        }
    }
    const std::string first = kinds.front().kind;
    document.instances.push_back(
        {"Drawing", ImageLink(country, number, first, "thumbnail"), 2, false});
    document.instances.push_back(
        {"FirstPageClipping", ImageLink(country, number, first, "firstpage"), 1, false});
    if (country == "JP") {
        document.instances.push_back(
            {"JapaneseAbstract", ImageLink(country, number, "PA", "firstpage"), 1, false});
    }
    document.instances.push_back(FamilyMember(country, number));
    return document;
}

} // namespace

std::optional<OpsStandinDocument> FindOpsDocument(const std::string& reference, bool docdb) {
    std::smatch match;
    if (!std::regex_match(reference, match, docdb ? kDocdb : kEpodoc)) {
        return std::nullopt;
    }
    return Make(match[1].str(), match[2].str(), match[3].str());
}

std::optional<OpsStandinImage> FindOpsImage(const std::string& link) {
    std::smatch match;
    if (!std::regex_match(link, match, kLink)) {
        return std::nullopt;
    }
    OpsStandinDocument document = Make(match[1].str(), match[2].str(), "");
    if (document.effects.notFound) {
        return std::nullopt;
    }
    for (const OpsStandinInstance& instance : document.instances) {
        // A family member's link names another country: its own document
        // serves it.
        if (instance.link == link) {
            // The document is moved first and the instance copied after it; the reference still
            // holds, since moving a vector leaves its elements where they are.
            return OpsStandinImage{std::move(document), instance};
        }
    }
    return std::nullopt;
}

// The link must be one that kLink matches, as those from FindOpsImage do. A full image gives
// "JP2000123456 A page 1 of 3", a drawing "JP2000123456 A thumbnail page 1 of 2".
std::string OpsPageLabel(const OpsStandinImage& image, int page) {
    std::smatch match;
    std::regex_match(image.instance.link, match, kLink);
    std::string kind = match[3].str();
    if (match[4].str() != "fullimage") {
        kind += " " + match[4].str();
    }
    return PageLabel(image.document.country + image.document.number, kind, page,
                     image.instance.pages);
}
