// The service a job fetches its documents from, when it is not the first
// one: a front end that offers another service sets it on the job. The
// worker keeps its own steps (the numbers in order, the result lines, the
// further tries, the cancel) and asks the service only for the session and
// for the document of each number. The window has none: its jobs go to the
// first service.
#pragma once

class DocumentService {
public:
    virtual ~DocumentService() = default;
    // On the worker thread, once before the first number: true when numbers
    // may follow; false with the reason in the job's message.
    virtual bool OpenSession() = 0;
    // On the worker thread: saves the document of the job's current number;
    // false with the job's message and cause set.
    virtual bool SaveCurrentNumber() = 0;
    // After OpenSession or SaveCurrentNumber failed: the failure ends the
    // job, not only the number (a quota that lets no further request
    // through). Stays so until the next call.
    virtual bool StopsJob() const = 0;
};
