// The documents the OPS stand-in holds, made up from the number alone, so
// that nothing is kept between requests but the counts of the flaky pages.
// Every number is found; the numbers JP2099xxxxxx (2099-xxxxxx in the first
// service's notation) do what their serial says (README.md).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The sections a whole document lists.
enum class OpsStandinSections {
    Usual,       // ABSTRACT, BIBLIOGRAPHY, CLAIMS, DESCRIPTION, DRAWINGS, SEARCH_REPORT
    None,        // no ops:document-section at all
    WithUnknown, // the usual ones and AMENDMENTS, a name no client knows
};

struct OpsStandinInstance {
    std::string desc; // FullDocument, Drawing, FirstPageClipping, JapaneseAbstract
    std::string link; // "published-data/images/JP/2000123456/A/fullimage"
    int pages = 1;
    bool tiffOnly = false;                                   // offers application/tiff but no PDF
    OpsStandinSections sections = OpsStandinSections::Usual; // a FullDocument's
};

// One answer in place of a page, as OPS gives it while it wants a pause or
// when something goes wrong on the way.
struct OpsStandinTrouble {
    enum class Kind {
        Silent,       // no byte of an answer: a kept connection that died
        Black,        // 403 ThrottlingControlQuota, images=black:0, Retry-After
        Robot,        // 403 fault CLIENT.RobotDetected, Retry-After
        PerMinute,    // 403 AnonymousQuotaPerMinute, no Retry-After
        InvalidToken, // 400 invalid_access_token, whatever the token
        Busy,         // 503 SERVER.LimitedServerResources
    };
    Kind kind = Kind::Black;
    int retryAfterMs = 0; // Black, Robot
};

// The answers of the numbers 2099-0002xx, which no real OPS gives
// (hostile_bodies.h).
enum class OpsStandinHostile {
    None,
    DeepInquiry,  // 2099-000201: the inquiry nested kHostileInquiryLevels deep
    WideInquiry,  // 2099-000202: the inquiry with a crowd of declarations and elements
    ObjectChain,  // 2099-000203: page 2's resources a chain of kHostileChainLinks objects
    DeepPageTree, // 2099-000204: page 2 kHostilePageTreeLevels below its catalogue
    FilterBomb,   // 2099-000205: page 2 has a content stream of Flate over Flate of 4 GiB
    LargeImages,  // 2099-000206: every page draws an image of kHostileImageBytes
};

// What a special number does besides its instances.
struct OpsStandinEffects {
    bool notFound = false;     // 404 SERVER.EntityNotFound
    bool inquiryQuota = false; // the inquiry answers 403, IndividualQuotaPerHour
    bool inquiryBusy = false;  // the inquiry's first request answers 503
    int quotaPage = 0;         // >0: that page answers 403, RegisteredQuotaPerWeek
    int busyPage = 0;          // >0: that page answers 503 SERVER.LimitedServerResources ...
    int cutPage = 0;           // >0: ... or is cut short ...
    int faultyTimes = 0;       // ... to its first this many requests
    // Page 1's first requests, one each, are answered so; then the page.
    std::vector<OpsStandinTrouble> firstPageTroubles;
    bool red = false; // its answers say busy, images=red:100
    // >0: the inquiry is answered with this status by what stands in front
    // of the service: 407 as a proxy that wants a login, 404 with an empty
    // body, any other (408, 429, 5xx) with a gateway's page.
    int inquiryStatus = 0;
    bool inquiryCut = false; // the inquiry's answer: half its announced length, then a close
    OpsStandinHostile hostile = OpsStandinHostile::None;
    // The pages of its whole document: each holding an image of this many
    // bytes (0: none), each coming in pieces this many ms apart (0: at once),
    // and one page (>0) that drips for a minute.
    std::size_t imageBytes = 0;
    int pieceMs = 0;
    int dripPage = 0;
    // The sections of its own whole documents.
    OpsStandinSections sections = OpsStandinSections::Usual;
};

struct OpsStandinDocument {
    std::string country;
    std::string number;
    // Own instances first (whole documents, drawings, clipping, abstract),
    // then a family member's whole document.
    std::vector<OpsStandinInstance> instances;
    OpsStandinEffects effects;
};

// The document an inquiry's reference names, in a form OPS is known to
// answer: epodoc "JP2000123456" or "EP1000000.A1", docdb "EP1000000.A1" or
// "EP1000000A1" (docdb wants the kind). Nothing for any other reference
// ("EP1000000A1" as epodoc, "EP.1000000.A1").
[[nodiscard]] std::optional<OpsStandinDocument> FindOpsDocument(const std::string& reference,
                                                                bool docdb);

// The document and instance an image link names ("published-data/images/CC/
// NUMBER/KIND/TYPE"), when the document has that instance.
struct OpsStandinImage {
    OpsStandinDocument document;
    OpsStandinInstance instance;
};
[[nodiscard]] std::optional<OpsStandinImage> FindOpsImage(const std::string& link);

// What page k of an image shows.
std::string OpsPageLabel(const OpsStandinImage& image, int page);
