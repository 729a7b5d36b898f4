// What has arrived of a document while it is being saved, for a front end
// that shows bytes and rate. The window has none: its status texts and
// progress positions are those of the job alone.
#pragma once

#include <cstdint>

class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    // On the worker thread, each time more of the document has been stored.
    // received: bytes stored so far; expected: the size the server announced,
    // or -1 when it announced none.
    virtual void OnDocumentBytes(std::uint64_t received, std::int64_t expected) = 0;
};
