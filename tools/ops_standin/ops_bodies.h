// The bodies OPS answers with, as the stand-in writes them: the image
// inquiry's XML, the service's faults, the gateway's errors and the token
// endpoint's JSON.
#pragma once

#include "tools/ops_standin/ops_catalogue.h"

#include <string>
#include <vector>

// ops:world-patent-data for the inquiry of reference (as asked), with these
// instances in the order given; consecutive instances of one publication
// share an ops:inquiry-result.
std::string InquiryXml(const std::string& reference,
                       const std::vector<OpsStandinInstance>& instances);

// <fault xmlns="http://ops.epo.org"><code>CODE</code><message>MESSAGE</message></fault>
std::string FaultXml(const std::string& code, const std::string& message);

// <error><code>CODE</code><message>MESSAGE</message></error>, no namespace.
std::string ErrorXml(const std::string& code, const std::string& message);

// The token endpoint's 200 answer; expires_in as a string, as the EPO writes it.
std::string TokenJson(const std::string& token, int expiresIn);
