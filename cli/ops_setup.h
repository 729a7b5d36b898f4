// The service of a run, chosen once before any request: --service, else the
// EPO's Open Patent Services when a key for it is found (FindOpsKey), else
// the first service. For OPS, what it needs beyond the checks of every job:
// the key and secret, the base address and the authorities to trust, from
// the options, which win, else the environment (QUILLMERE_OPS_URL,
// QUILLMERE_OPS_CACERT). (Its numbers are looked at as each job takes them,
// RunNumberList.)
#pragma once

#include "cli/options.h"

#include <memory>
#include <string>

class DocumentService;

struct ChosenService {
    std::unique_ptr<DocumentService> service; // nothing when refused
    std::string refusal;                      // the message for the user
};

// The first check that fails gives its message.
ChosenService ChooseService(const CliOptions& options);
