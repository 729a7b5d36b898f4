#include "support/job_fixture.h"

#include "engine/job/result_log.h"

// Message 5 with index 2, success and previous number H09-123456 is recorded as "post:5 index=2
// ok=1 prev=H09-123456".
void RecordingWindow::PostJobMessage(unsigned message, const JobProgress& values) {
    Record("post:" + std::to_string(message) + " index=" + std::to_string(values.m_nIndex) +
           " ok=" + (values.m_bSucceeded ? "1" : "0") + " prev=" + values.m_strPrevNumber);
}

void RecordingWindow::ShowJobMessage(const CoreMessage& text) {
    Record("box:" + text.Text());
}

void RecordingWindow::SetStatusText(const CoreMessage& text) {
    Record("status:" + text.Text());
}

void RecordingWindow::SetProgressRange(int lower, int upper) {
    Record("range:" + std::to_string(lower) + "," + std::to_string(upper));
}

void RecordingWindow::SetProgressPos(int pos) {
    Record("pos:" + std::to_string(pos));
}

// The copy is made under the lock, so the caller can walk it while another thread records.
std::vector<std::string> RecordingWindow::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<std::string> RecordingWindow::Calls(const std::string& prefix) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> matching;
    for (const std::string& call : m_calls) {
        // Searching backwards from position 0 can match only at the start; an empty prefix matches
        // every call.
        if (call.rfind(prefix, 0) == 0) {
            matching.push_back(call);
        }
    }
    return matching;
}

void RecordingWindow::Clear() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void RecordingWindow::Record(std::string call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(std::move(call));
}

void JobTest::StartStandin(const std::vector<std::string>& args) {
    s_pStandin = std::make_unique<StandinServer>(args);
}

void JobTest::StopStandin() {
    s_pStandin.reset();
}

void JobTest::SetUp() {
    // A failure returns from SetUp before the pointer is used, and the test body is not run.
    ASSERT_NE(s_pStandin, nullptr) << "the stand-in did not start for this suite";
    s_pStandin->ClearRequests();
    m_sandbox = std::make_unique<Sandbox>();
    m_job = std::make_unique<DownloadJob>();
    m_job->m_hWndNotify = &m_window;
    m_job->m_pStatusWnd = &m_window;
    m_job->m_pProgressCtrl = &m_window;
    m_job->m_pDocumentService = &m_firstService;
    m_job->m_strKindCode = "A";
    m_job->m_strSaveFolder = m_sandbox->Path();
    m_job->m_strTempFolder = m_sandbox->Path() + "/temp/";
    m_job->m_strProxy = s_pStandin->ProxyList();
    m_job->m_nAccessType = INTERNET_OPEN_TYPE_PROXY;
    // Set once the fields above are filled, so code that goes through g_pJob finds the job ready.
    g_pJob = m_job.get();
    g_bCancelRequested = false;
    g_bSessionFailed = false;
    g_bDownloading = false;
    g_strResultLog.clear();
}

void JobTest::TearDown() {
    // m_job lives until the fixture is destroyed, after this, so g_pJob is not left pointing at a
    // deleted job.
    g_pJob = nullptr;
    g_bCancelRequested = false;
    g_bSessionFailed = false;
    g_bDownloading = false;
    g_strResultLog.clear();
}
