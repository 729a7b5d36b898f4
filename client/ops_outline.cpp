/*
 * Turns the sections of an inquiry answer into outline entries for the joined PDF. OpsOutline
 * sorts a copy by start page and has OpsSectionTitle word each entry.
 */
#include "client/ops_outline.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string OpsSectionTitle(std::string_view name) {
    constexpr std::pair<std::string_view, std::string_view> kTitles[] = {
        {"ABSTRACT", "Abstract"},       {"BIBLIOGRAPHY", "Bibliography"},
        {"DESCRIPTION", "Description"}, {"CLAIMS", "Claims"},
        {"DRAWINGS", "Drawings"},       {"SEARCH_REPORT", "Search report"},
    };
    // The comparison is exact, so a known name in other letter case falls through to the general
    // rule below.
    for (const auto& [known, title] : kTitles) {
        if (name == known) {
            return std::string(title);
        }
    }
    std::string title(name);
    // Only letters change: an underscore in an unlisted name stays in its title.
    std::transform(title.begin(), title.end(), title.begin(), Lower);
    if (!title.empty()) {
        title.front() = Upper(title.front());
    }
    return title;
}

std::vector<PdfOutlineEntry> OpsOutline(const std::vector<OpsSection>& sections) {
    std::vector<OpsSection> ordered = sections;
    std::stable_sort(ordered.begin(), ordered.end(), [](const OpsSection& a, const OpsSection& b) {
        return a.startPage < b.startPage;
    });
    std::vector<PdfOutlineEntry> outline;
    outline.reserve(ordered.size());
    for (const OpsSection& section : ordered) {
        // Pages count from 1 in the inquiry and from 0 in the outline. startPage must be at least
        // 1, since 0 would wrap to a huge index.
        outline.push_back(
            {OpsSectionTitle(section.name), static_cast<std::size_t>(section.startPage - 1)});
    }
    return outline;
}
