// The documents the OPS stand-in holds, made up from the number alone, so
// that nothing is kept between requests but the counts of the flaky pages.
// Every number is found; the numbers JP2099xxxxxx (2099-xxxxxx in the first
// service's notation) do what their serial says (README.md).
#pragma once

#include <optional>
#include <string>
#include <vector>

struct OpsStandinInstance {
    std::string desc; // FullDocument, Drawing, FirstPageClipping, JapaneseAbstract
    std::string link; // "published-data/images/JP/2000123456/A/fullimage"
    int pages = 1;
    bool tiffOnly = false; // offers application/tiff but no PDF
};

// What a special number does besides its instances.
struct OpsStandinEffects {
    bool notFound = false;     // 404 SERVER.EntityNotFound
    bool inquiryQuota = false; // the inquiry answers 403, IndividualQuotaPerHour
    int quotaPage = 0;         // >0: that page answers 403, RegisteredQuotaPerWeek
    int busyPage = 0;          // >0: that page answers 503 SERVER.LimitedServerResources ...
    int cutPage = 0;           // >0: ... or is cut short ...
    int faultyTimes = 0;       // ... to its first this many requests
    int blackMs = 0;           // >0: page 1's first request is answered black, Retry-After
    bool red = false;          // its answers say images=red:600
};

struct OpsStandinDocument {
    std::string country;
    std::string number;
    // Own instances first, then a family member's whole document; the
    // service rotates them for each inquiry.
    std::vector<OpsStandinInstance> instances;
    OpsStandinEffects effects;
};

// The document an inquiry's reference names: "JP2000123456", "EP1000000A1"
// (epodoc) or "EP.1000000.A1" (docdb). Nothing when it is no such reference.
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
