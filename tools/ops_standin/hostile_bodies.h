// Inquiry answers that no real OPS gives, for the stand-in's numbers
// 2099-0002xx and for tests and benchmarks of their reading: what a hostile
// server, or anything on the path of a plain-http base or a proxy, could send
// in place of OPS's own. Each holds the instances of an ordinary answer
// (InquiryXml), at the size that hurt a reader that recursed or that climbed
// to the root for every element.
#pragma once

#include "tools/ops_standin/ops_catalogue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The elements around the instances of the deep answer, and the namespace
// declarations and elements of the wide one.
inline constexpr int kHostileInquiryLevels = 60000;
inline constexpr int kHostileInquiryDeclarations = 100000;
inline constexpr int kHostileInquirySiblings = 100000;
// The image on each page of 2099-000206: a document that takes a while to
// join without anything in it being amiss.
inline constexpr std::size_t kHostileImageBytes = std::size_t{1} << 20;

// InquiryXml's answer with its content levels elements deep (about 420 KB
// for kHostileInquiryLevels).
std::string DeepInquiryXml(const std::string& reference,
                           const std::vector<OpsStandinInstance>& instances, int levels);

// InquiryXml's answer whose root declares, before its own namespaces,
// declarations prefixes of a namespace of no use, and whose inquiry lists,
// before its results, siblings empty elements of another namespace named as
// instances are (about 4.8 MB for the constants above).
std::string WideInquiryXml(const std::string& reference,
                           const std::vector<OpsStandinInstance>& instances, int declarations,
                           int siblings);

// The inquiry answer of a number whose effects call for a hostile one;
// nothing for any other.
std::optional<std::string> HostileInquiryXml(OpsStandinHostile hostile,
                                             const std::string& reference,
                                             const std::vector<OpsStandinInstance>& instances);

// Page page of the whole document of a number whose effects call for a
// hostile one, showing label (hostile_pages.h); nothing for any other.
std::optional<std::string> HostilePagePdf(OpsStandinHostile hostile, const std::string& label,
                                          int page);
