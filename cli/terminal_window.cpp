#include "cli/terminal_window.h"

#include "engine/job/result_log.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

namespace {

constexpr int kBarCells = 20;
constexpr int kMinBarCells = 5;
constexpr int kDefaultColumns = 80;
// Bytes arrive in many small pieces; the line is drawn again this often.
constexpr auto kBytesRedraw = std::chrono::milliseconds(100);

// "\r" back to the first column, "\x1b[K" erases to the end of the line.
constexpr char kEraseLine[] = "\r\x1b[K";

int TerminalColumns(std::FILE* stream) {
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kDefaultColumns;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

} // namespace

TerminalWindow::TerminalWindow(std::FILE* out, std::FILE* err, bool onTerminal, bool quiet)
    : m_out(out), m_err(err), m_quiet(quiet), m_canDraw(onTerminal && !quiet),
      m_drawStatus(m_canDraw) {}

void TerminalWindow::PostJobMessage(unsigned, const JobProgress&) {
    // Nothing to colour here: a notification only marks a moment at which
    // finished numbers are shown.
    PrintNewResultLines();
}

void TerminalWindow::ShowJobMessage(const CoreMessage& text) {
    PrintNewResultLines();
    WriteLine(m_err, text);
}

void TerminalWindow::SetStatusText(const CoreMessage& text) {
    PrintNewResultLines();
    m_status = text.Text();
    m_bytes.clear();
    m_received = 0;
    m_rate.Clear();
    Draw();
}

void TerminalWindow::SetProgressRange(int lower, int upper) {
    PrintNewResultLines();
    m_lower = lower;
    m_upper = upper;
    Draw();
}

void TerminalWindow::SetProgressPos(int pos) {
    PrintNewResultLines();
    m_pos = pos;
    Draw();
}

void TerminalWindow::OnDocumentBytes(std::uint64_t received, std::int64_t expected) {
    const auto now = ByteRate::Clock::now();
    if (received < m_received) {
        m_rate.Clear(); // a new document under the same status text
    }
    m_received = received;
    m_rate.Add(now, received);
    const bool complete = expected >= 0 && received >= static_cast<std::uint64_t>(expected);
    if (!complete && !m_bytes.empty() && now - m_bytesDrawn < kBytesRedraw) {
        return;
    }
    m_bytes = ByteStatusText(received, expected, m_rate.BytesPerSecond());
    m_bytesDrawn = now;
    Draw();
}

void TerminalWindow::ShowJobNote(const CoreMessage& text) {
    PrintNewResultLines();
    WriteLine(m_err, text);
}

void TerminalWindow::BeginJob() {
    m_printed = 0;
    m_failed = 0;
    m_drawStatus = m_canDraw;
    m_status.clear();
    m_bytes.clear();
}

void TerminalWindow::ShowMessage(const std::string& text) {
    WriteLine(m_err, text);
}

void TerminalWindow::ShowNote(const std::string& text) {
    if (!m_quiet) {
        WriteLine(m_err, text);
    }
}

void TerminalWindow::WriteTrace(const std::string& url) {
    WriteLine(m_err, url);
}

void TerminalWindow::ClearStatusLine() {
    PrintNewResultLines();
    Wipe();
    m_drawStatus = false;
}

void TerminalWindow::PrintNewResultLines() {
    const std::string& log = g_strResultLog;
    if (log.size() < m_printed) {
        m_printed = 0; // emptied for a new job
    }
    std::size_t end;
    while ((end = log.find("\r\n", m_printed)) != std::string::npos) {
        const std::string_view line(log.data() + m_printed, end - m_printed);
        if (EndsWith(line, kOutcomeFailed)) {
            ++m_failed;
        }
        // On the terminal a line ends with a plain line feed.
        if (!m_quiet) {
            WriteLine(m_out, std::string(line));
        }
        m_printed = end + 2;
    }
}

void TerminalWindow::WriteLine(std::FILE* stream, const std::string& text) {
    Wipe();
    errno = 0;
    const bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size() &&
                         std::fputc('\n', stream) != EOF && std::fflush(stream) == 0;
    // The job goes on to its end; the run tells of the loss when it is over.
    if (!written && stream == m_out && m_outError == 0) {
        m_outError = errno != 0 ? errno : EIO;
    }
    Draw();
}

void TerminalWindow::Wipe() {
    if (m_drawn) {
        std::fputs(kEraseLine, m_err);
        std::fflush(m_err);
        m_drawn = false;
    }
}

void TerminalWindow::Draw() {
    if (!m_drawStatus) {
        return;
    }
    const int span = m_upper - m_lower;
    const int percent =
        span > 0 ? std::clamp((m_pos - m_lower) * 100 / span, 0, 100) : (m_pos > m_lower ? 100 : 0);
    // One column is left free so that the cursor never wraps to a new line.
    const int columns = TerminalColumns(m_err) - 1;
    std::string line = m_bytes.empty() ? m_status : m_status + "  " + m_bytes;
    // The bar gives up cells, then goes, before the text is cut: the bytes
    // say more than the bar does.
    const std::string tail = "] " + std::to_string(percent) + "%";
    const int spare = columns - static_cast<int>(line.size() + 2 + tail.size());
    const int cells = m_bytes.empty() ? kBarCells : std::min(kBarCells, spare);
    if (cells >= kMinBarCells) {
        const int filled = percent * cells / 100;
        line.resize(
            std::min(line.size(), static_cast<std::size_t>(std::max(
                                      columns - cells - 2 - static_cast<int>(tail.size()), 0))));
        line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
                std::string(static_cast<std::size_t>(cells - filled), ' ') + tail;
    } else {
        line.resize(std::min(line.size(), static_cast<std::size_t>(std::max(columns, 0))));
    }
    std::fputs(kEraseLine, m_err);
    std::fwrite(line.data(), 1, line.size(), m_err);
    std::fflush(m_err);
    m_drawn = true;
}
