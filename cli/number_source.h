// The numbers of a command line, taken one at a time as the jobs need them,
// so that an endless stream of numbers is never read ahead of its jobs.
#pragma once

#include "cli/options.h"
#include "files/unique_fd.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DocumentService;

// A numbers file holding bytes that no text has (a zero byte, control
// characters other than white space) is refused with this after its name.
inline constexpr char kNotTextFile[] = "not a text file";

// In this order: the arguments, the lines of the numbers file (standard
// input for "-"), then moreNumbers, each of those only when it is not among
// the numbers before it; moreKinds, when not empty, holds the kind code of
// each of moreNumbers (a report's), which such a number keeps. Every line goes through the job
// input's rules (its separators, white space, full-width forms and its bound of characters); then
// it takes the form the job's service reads it in (for OPS without the white space before it),
// before it is compared with the others. The file is read only as far as the numbers taken need,
// one buffer at a time, so memory does not grow with the length of the input.
class NumberSource {
public:
    // service must outlive the source.
    NumberSource(const CliOptions& options, const DocumentService& service,
                 const std::vector<std::string>& moreNumbers,
                 const std::vector<std::string>& moreKinds = {});

    // The next number; nothing at the end, when the numbers file failed
    // (Failure), or when a stop was asked for while the file gave nothing.
    std::optional<std::string> Next();
    // "Failed to read numbers from FILE: why" once the file has failed, else
    // empty.
    const std::string& Failure() const { return m_failure; }
    // The kind code a number that Next gave is fetched as: its own for one of
    // moreNumbers with a kind, the job's (-t) for any other.
    std::string_view KindCodeOf(const std::string& number) const;

private:
    enum class Phase { Arguments, File, More, Done };

    // Hands the numbers of the file's next line to m_ready; false at its end.
    bool ReadLine();
    // The numbers of one line or argument, as the service takes them, to m_ready.
    void Take(const std::vector<std::string>& numbers);
    // Reads the next piece of the file into m_pending; false at its end.
    bool ReadPiece();
    void Fail(const std::string& why);

    const DocumentService& m_service; // the numbers' service, which reads them
    std::size_t m_kindRow;            // the job's (-t)
    Phase m_phase = Phase::Arguments;
    std::deque<std::string> m_ready; // numbers of the line at hand, not taken yet

    std::vector<std::string> m_arguments;
    std::size_t m_nextArgument = 0;

    std::optional<std::string> m_fileName;
    UniqueFd m_file; // none for standard input
    int m_fd = -1;
    std::string m_pending; // bytes read and not yet looked at, from m_at on
    std::size_t m_at = 0;
    std::string m_line; // the line so far, at most what the box would keep
    bool m_ended = false;

    std::vector<std::string> m_more;
    std::size_t m_nextMore = 0;
    std::unordered_set<std::string> m_moreLeft; // of m_more, those not met yet
    // Of m_more, the kinds of those that have one and were not met before.
    std::unordered_map<std::string, std::string> m_moreKinds;

    std::string m_failure;
};
