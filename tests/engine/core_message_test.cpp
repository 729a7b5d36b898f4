// A message's English is its pattern with its values as they are: a value
// that holds a placeholder or a message's words is never read again, and a
// message within a message gives its own English.
#include "engine/job/core_message.h"

#include <gtest/gtest.h>

#include <string>

TEST(CoreMessage, ValuesAreTakenAsTheyAre) {
    const struct {
        CoreMessage message;
        std::string english;
    } kCases[] = {
        {{MessageId::NumberDownloadFailed, {"%2 %1 %"}},
         "%2 %1 % Failed to download, please try again."},
        {{MessageId::PageStatus, {"%3", "%1", "%2"}}, "Downloading %3 page %1 of %2......"},
        {{MessageId::CredentialsFileReadable, {"/tmp/a b"}},
         "The credentials file /tmp/a b can be read by its group or by others: make it yours "
         "alone with chmod 600 /tmp/a b."},
        {{MessageId::NoTokenNoAnswer, {MessageId::ConnectFailed}},
         "No access token from the EPO: Failed to connect, please check the network."},
        {{MessageId::NumberTokenFailure,
          {"JP2000123456", CoreMessage(MessageId::NoTokenQuota, {MessageId::HourlyQuota})}},
         "JP2000123456 No access token from the EPO: the hourly quota (about 450 MB an hour) is "
         "used up."},
        {CoreMessage::Plain("Downloading %1 Page......"), "Downloading %1 Page......"},
    };
    for (const auto& [message, english] : kCases) {
        EXPECT_EQ(message.Text(), english);
    }
}
