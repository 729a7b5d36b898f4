// The worker's two notifications as Qt events, posted to the main window.
#pragma once

#include "engine/job/job.h"
#include "engine/job/job_window.h"

#include <QEvent>

// WM_JOB_FINISHED and WM_JOB_PROGRESS keep their offsets from WM_USER.
inline constexpr QEvent::Type kJobFinishedEvent =
    static_cast<QEvent::Type>(QEvent::User + (WM_JOB_FINISHED - WM_USER));
inline constexpr QEvent::Type kJobProgressEvent =
    static_cast<QEvent::Type>(QEvent::User + (WM_JOB_PROGRESS - WM_USER));

// One notification. A progress event carries the job's progress values as
// they were when the worker posted it, since the worker moves on at once.
class JobEvent : public QEvent {
public:
    JobEvent(unsigned message, JobProgress values)
        : QEvent(static_cast<QEvent::Type>(QEvent::User + (message - WM_USER))),
          m_values(std::move(values)) {}

    const JobProgress& Values() const { return m_values; }

private:
    JobProgress m_values;
};
