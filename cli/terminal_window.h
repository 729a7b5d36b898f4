// The window operations of a job, carried out on a terminal: result lines on
// standard output, messages on standard error, and on a terminal the status
// line with a progress bar drawn in place on standard error.
//
// While the job runs every call comes from the worker thread; before it starts
// and after it has been joined, from the main thread. No two calls overlap.
#pragma once

#include "engine/job_window.h"

#include <cstdio>
#include <string>

class TerminalWindow final : public JobNotifyTarget, public JobStatusLine, public JobProgressBar {
public:
    // drawStatus: draw the status line and the bar (standard error is a terminal).
    TerminalWindow(std::FILE* out, std::FILE* err, bool drawStatus);

    void PostJobMessage(unsigned message, const JobProgress& values) override;
    void ShowJobMessage(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int pos) override;

    // A message for the user, on a line of its own.
    void ShowMessage(const std::string& text);
    // The address of a request, on a line of its own.
    void WriteTrace(const std::string& url);
    // The end of the job: the status line is wiped and not drawn again.
    void ClearStatusLine();

    // Result lines printed so far that end in " Failed".
    int FailedNumbers() const { return m_failed; }

private:
    // Prints the lines that the worker has added to the result log since the
    // last call, so that each appears as soon as its number is finished.
    void PrintNewResultLines();
    void WriteLine(std::FILE* stream, const std::string& text);
    void Wipe();
    void Draw();

    std::FILE* m_out;
    std::FILE* m_err;
    bool m_drawStatus;
    bool m_drawn = false;
    std::string m_status;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    std::size_t m_printed = 0; // bytes of the result log already printed
    int m_failed = 0;
};
