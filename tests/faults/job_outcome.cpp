/*
 * Turns a JobOutcome into one byte string and back, as a run of length-prefixed texts. Lists go as
 * a count and then their items, flags as "0" or "1", the number as decimal text. Nothing in the
 * bytes names a field, so Encode and Decode must keep the same field order.
 */
#include "faults/job_outcome.h"

#include <cstdlib>

namespace {

// Each text as its length, ':' and its bytes, so that any byte may be in it.
void Put(std::string& out, const std::string& text) {
    out += std::to_string(text.size()) + ":" + text;
}

void Put(std::string& out, const std::vector<std::string>& texts) {
    // The count is a text of its own: {"a", "bc"} becomes "1:2", "1:a", "2:bc" in a row.
    Put(out, std::to_string(texts.size()));
    for (const std::string& text : texts) {
        Put(out, text);
    }
}

// Reads texts from the front; m_at is the first byte not yet read and moves only when a whole text
// was taken.
class Reader {
public:
    explicit Reader(const std::string& bytes) : m_bytes(bytes) {}

    bool Text(std::string& text) {
        const std::size_t colon = m_bytes.find(':', m_at);
        if (colon == std::string::npos || colon == m_at) {
            return false;
        }
        char* end = nullptr;
        const unsigned long long size = std::strtoull(m_bytes.c_str() + m_at, &end, 10);
        // The number must end exactly at the colon and the text must fit in what follows: "5:abc"
        // has 3 bytes left, so it is refused. Subtracting on the right keeps a huge size from
        // overflowing a sum.
        if (end != m_bytes.c_str() + colon || size > m_bytes.size() - colon - 1) {
            return false;
        }
        text = m_bytes.substr(colon + 1, size);
        m_at = colon + 1 + size;
        return true;
    }
    bool Texts(std::vector<std::string>& texts) {
        std::string count;
        if (!Text(count)) {
            return false;
        }
        texts.assign(std::strtoul(count.c_str(), nullptr, 10), {});
        for (std::string& text : texts) {
            if (!Text(text)) {
                return false;
            }
        }
        return true;
    }
    bool Flag(bool& flag) {
        std::string text;
        if (!Text(text) || (text != "0" && text != "1")) {
            return false;
        }
        flag = text == "1";
        return true;
    }
    bool Number(long& number) {
        std::string text;
        if (!Text(text)) {
            return false;
        }
        number = std::strtol(text.c_str(), nullptr, 10);
        return true;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    // A reference, so the bytes must outlive the reader.
    const std::string& m_bytes;
    std::size_t m_at = 0;
};

} // namespace

std::string Encode(const JobOutcome& outcome) {
    std::string out;
    Put(out, outcome.m_strResultLines);
    Put(out, outcome.m_arrBoxes);
    Put(out, outcome.m_arrPosts);
    Put(out, outcome.m_arrShown);
    Put(out, outcome.m_bCancelRequested ? "1" : "0");
    Put(out, outcome.m_bSessionFailed ? "1" : "0");
    Put(out, outcome.m_bResultLogWritten ? "1" : "0");
    Put(out, std::to_string(outcome.m_nCancelToEndMs));
    return out;
}

bool Decode(const std::string& bytes, JobOutcome& outcome) {
    Reader in(bytes);
    // Stops at the first field that fails, so on false the outcome may be partly filled.
    return in.Text(outcome.m_strResultLines) && in.Texts(outcome.m_arrBoxes) &&
           in.Texts(outcome.m_arrPosts) && in.Texts(outcome.m_arrShown) &&
           in.Flag(outcome.m_bCancelRequested) && in.Flag(outcome.m_bSessionFailed) &&
           in.Flag(outcome.m_bResultLogWritten) && in.Number(outcome.m_nCancelToEndMs) &&
           in.AtEnd();
}
