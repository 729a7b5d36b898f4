#include "files/pdf_object_graph.h"

#include <qpdf/QPDF.hh>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace {

// An object's own weight, its references to other objects put in found: each
// array or dictionary is looked into once, without recursion. Handles are
// copied: libqpdf gives them no move of their own.
std::size_t OwnWeight(const QPDFObjectHandle& object, std::vector<QPDFObjectHandle>& found) {
    std::size_t deepest = 0;
    std::vector<std::pair<QPDFObjectHandle, std::size_t>> open{{object, 0}};
    while (!open.empty()) {
        auto [item, depth] = open.back();
        open.pop_back();
        if (depth > 0 && item.isIndirect()) {
            found.push_back(item);
            continue;
        }
        if (item.isStream()) {
            item = item.getDict();
        }
        if (item.isArray()) {
            deepest = std::max(deepest, depth + 1);
            for (const QPDFObjectHandle& each : item.getArrayAsVector()) {
                open.emplace_back(each, depth + 1);
            }
        } else if (item.isDictionary()) {
            deepest = std::max(deepest, depth + 1);
            for (const auto& [key, each] : item.getDictAsMap()) {
                open.emplace_back(each, depth + 1);
            }
        }
    }
    return 1 + deepest;
}

} // namespace

bool ObjectWeightWithin(QPDF& document, std::size_t bound) {
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> next{document.getTrailer()};
    std::size_t weight = 0;
    while (!next.empty()) {
        const QPDFObjectHandle object = next.back();
        next.pop_back();
        if (object.isIndirect() && !seen.insert(object.getObjGen()).second) {
            continue;
        }
        weight += OwnWeight(object, next);
        if (weight > bound) {
            return false;
        }
    }
    return true;
}
