// The fixture of the tests that run service operations or whole jobs: the
// stand-in for the suite, and per test a sandbox save folder, a fresh current
// job routed through the stand-in and a window that records what it is told.
#pragma once

#include "client/ipdl_service.h"
#include "engine/job/job.h"
#include "engine/job/job_window.h"
#include "support/sandbox.h"
#include "support/standin.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Stands in for the main window: records each window operation as one text,
//   "status:<text>"  "range:<lower>,<upper>"  "pos:<pos>"  "box:<text>"
//   "post:<message> index=<m_nIndex> ok=<0|1> prev=<m_strPrevNumber>"
// and returns at once (a message box is taken as closed by the user).
// Safe to call from the worker thread while the test reads it.
class RecordingWindow : public JobNotifyTarget, public JobStatusLine, public JobProgressBar {
public:
    void PostJobMessage(unsigned message, const JobProgress& values) override;
    void ShowJobMessage(const CoreMessage& text) override;
    void SetStatusText(const CoreMessage& text) override;
    void SetProgressRange(int lower, int upper) override;
    void SetProgressPos(int pos) override;

    // Every call so far, in order.
    std::vector<std::string> Calls() const;
    // The calls whose text begins with prefix ("box:", "post:", ...).
    std::vector<std::string> Calls(const std::string& prefix) const;
    void Clear();

private:
    void Record(std::string call);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

class JobTest : public ::testing::Test {
protected:
    // Starts the stand-in once for the suite. A suite that needs stand-in
    // options of its own defines its own SetUpTestSuite calling StartStandin.
    static void SetUpTestSuite() { StartStandin({}); }
    static void TearDownTestSuite() { StopStandin(); }
    static void StartStandin(const std::vector<std::string>& args);
    static void StopStandin();
    static StandinServer& Standin() { return *s_pStandin; }

    // A new sandbox and a new job made current in g_pJob: kind code "A", no
    // numbers, save folder = the sandbox, temporary folder = save folder +
    // "/temp/", proxy = the stand-in, the first service as its service, and
    // the recording window in all three window pointers. The stand-in's request log and
    // g_strResultLog are emptied.
    void SetUp() override;
    // Clears g_pJob, g_bCancelRequested, g_bSessionFailed, g_bDownloading and
    // g_strResultLog.
    void TearDown() override;

    DownloadJob& Job() { return *m_job; }
    Sandbox& Box() { return *m_sandbox; }
    RecordingWindow& Window() { return m_window; }
    IpdlDocumentService& FirstService() { return m_firstService; }

    static inline std::unique_ptr<StandinServer> s_pStandin;
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<DownloadJob> m_job;
    RecordingWindow m_window;
    IpdlDocumentService m_firstService;
};
