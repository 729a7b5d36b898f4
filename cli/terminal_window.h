// The window operations of a job, carried out on a terminal: result lines on
// standard output, messages on standard error, and on a terminal the status
// line with a progress bar drawn in place on standard error, with the bytes
// of the document while it arrives.
//
// While a job runs every call comes from the worker thread; before it starts
// and after it has been joined, from the main thread. No two calls overlap.
#pragma once

#include "cli/byte_status.h"
#include "engine/job/job_notes.h"
#include "engine/job/job_window.h"
#include "engine/job/transfer_observer.h"

#include <chrono>
#include <cstdio>
#include <string>

class TerminalWindow final : public JobNotifyTarget,
                             public JobStatusLine,
                             public JobProgressBar,
                             public TransferObserver,
                             public JobNotes {
public:
    // onTerminal: standard error is a terminal, so the status line can be
    // drawn. quiet: no status line, no result lines, no notes; messages still.
    TerminalWindow(std::FILE* out, std::FILE* err, bool onTerminal, bool quiet = false);

    void PostJobMessage(unsigned message, const JobProgress& values) override;
    void ShowJobMessage(const CoreMessage& text) override;
    void SetStatusText(const CoreMessage& text) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int pos) override;
    void OnDocumentBytes(std::uint64_t received, std::int64_t expected) override;
    // Shown when quiet too: it says what a saved file lacks.
    void ShowJobNote(const CoreMessage& text) override;

    // A job begins: its result lines are looked for from the start of the
    // result log, and the status line is drawn again.
    void BeginJob();
    // A message for the user, on a line of its own.
    void ShowMessage(const std::string& text);
    // A note that is not about a failure; nothing when quiet.
    void ShowNote(const std::string& text);
    // The address of a request, on a line of its own.
    void WriteTrace(const std::string& url);
    // The end of the job: the status line is wiped and not drawn again until
    // the next job begins.
    void ClearStatusLine();

    // Whether the status line is drawn, and so whether bytes are worth telling.
    bool DrawsStatus() const { return m_canDraw; }
    bool Quiet() const { return m_quiet; }
    // Result lines of the current job so far that end in " Failed".
    int FailedNumbers() const { return m_failed; }
    // Why the first write to standard output that failed did (errno), or 0:
    // what was to follow it there is lost. Kept over every job of the run.
    int OutputError() const { return m_outError; }

private:
    // Prints the lines that the worker has added to the result log since the
    // last call, so that each appears as soon as its number is finished.
    void PrintNewResultLines();
    void WriteLine(std::FILE* stream, const std::string& text);
    void Wipe();
    void Draw();

    std::FILE* m_out;
    std::FILE* m_err;
    const bool m_quiet;
    const bool m_canDraw;
    bool m_drawStatus;
    bool m_drawn = false;
    std::string m_status;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    std::size_t m_printed = 0; // bytes of the result log already printed
    int m_failed = 0;
    int m_outError = 0;

    // The document arriving under the current status text.
    std::string m_bytes; // empty: none arriving
    std::uint64_t m_received = 0;
    ByteRate m_rate;
    ByteRate::Clock::time_point m_bytesDrawn{};
};
