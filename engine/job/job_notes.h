// Notes on a number that was saved but of which the user should know more
// (a cover page whose text another document holds): the terminal front end
// shows them beside its result lines, the window with the message that
// closes the job.
#pragma once

#include "engine/job/core_message.h"

class JobNotes {
public:
    virtual ~JobNotes() = default;
    // On the worker thread; returns when the note is shown.
    virtual void ShowJobNote(const CoreMessage& text) = 0;
};
