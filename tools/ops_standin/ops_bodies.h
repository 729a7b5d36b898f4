// The bodies OPS answers with, as the stand-in writes them: the image
// inquiry's XML, the service's faults, the gateway's errors and the token
// endpoint's JSON.
#pragma once

#include "tools/ops_standin/ops_catalogue.h"

#include <string>
#include <vector>

// ops:world-patent-data for the inquiry of reference (as asked), led by the
// style sheet's processing instruction as OPS sends it, with these instances
// in the order given; consecutive instances of one publication share an
// ops:inquiry-result. A whole document lists its sections, each with its
// start page.
std::string InquiryXml(const std::string& reference,
                       const std::vector<OpsStandinInstance>& instances);

// <fault xmlns="http://ops.epo.org"><code>CODE</code><message>MESSAGE</message></fault>
std::string FaultXml(const std::string& code, const std::string& message);

// <error><code>CODE</code><message>MESSAGE</message></error>, no namespace.
std::string ErrorXml(const std::string& code, const std::string& message);

// The gateway's answer to a lapsed or unknown token, as recorded: the error
// with its description, then tabs and line feeds.
std::string LapsedTokenXml();

// The gateway's refusal under the fair-use policy: an error whose moreInfo
// names the fair-use page.
std::string FairUseXml(const std::string& message, const std::string& moreInfo);

// The token endpoint's 200 answer with the fields of OPS's own: token_type
// BearerToken, expires_in as a string, the product list once as text and
// once as an array, the application's and developer's names, status.
std::string TokenJson(const std::string& token, int expiresIn);
