// Notes on a number that was saved but of which the user should know more
// (a cover page whose text another document holds), for a front end that
// shows them beside its result lines. The window has none: its jobs go to
// the first service, which has nothing of the kind to tell.
#pragma once

#include "engine/job/core_message.h"

class JobNotes {
public:
    virtual ~JobNotes() = default;
    // On the worker thread; returns when the note is shown.
    virtual void ShowJobNote(const CoreMessage& text) = 0;
};
