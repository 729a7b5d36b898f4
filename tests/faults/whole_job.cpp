/*
 * Takes one job from its folder to its wind-up and collects the traces in a JobOutcome. The worker
 * is joined at once, so its globals are read with no thread still writing them. Results come from
 * those globals, the window's recorded calls and the texts shown at the end.
 */
#include "faults/whole_job.h"

#include "engine/job/job.h"
#include "engine/job/result_log.h"
#include "engine/runner/job_end.h"
#include "engine/runner/job_setup.h"
#include "engine/runner/worker.h"
#include "files/temp_folder.h"
#include "support/delayed_action.h"
#include "support/job_fixture.h"

#include <chrono>
#include <thread>

JobOutcome RunWholeJob(DownloadJob& job, RecordingWindow& window, const DelayedAction* cancel) {
    window.Clear();
    g_strResultLog.clear();
    JobTempFolder tempFolder = PrepareJobFolder(job);
    g_bDownloading = true;

    std::thread worker([&job] { DownloadThreadProc(&job); });
    worker.join();
    // Taken before the wind-up, whose time must not count as the worker's.
    const auto ended = std::chrono::steady_clock::now();
    g_bDownloading = false;

    JobOutcome outcome;
    outcome.m_strResultLines = g_strResultLog;
    outcome.m_bCancelRequested = g_bCancelRequested;
    outcome.m_bSessionFailed = g_bSessionFailed;
    if (cancel != nullptr) {
        // An action that has not run yet leaves the -1 in place.
        if (const auto cancelledAt = cancel->DoneAt()) {
            outcome.m_nCancelToEndMs = static_cast<long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(ended - *cancelledAt)
                    .count());
        }
    }
    outcome.m_bResultLogWritten = WindUpJob(job, tempFolder, [&outcome](const std::string& text) {
        outcome.m_arrShown.push_back(text);
    });
    for (const std::string& box : window.Calls("box:")) {
        // Drops the four characters of "box:"; posts keep their prefix.
        outcome.m_arrBoxes.push_back(box.substr(4));
    }
    outcome.m_arrPosts = window.Calls("post:");
    return outcome;
}
