/*
 * Feeds short script and link fragments to the page readers and compares the complete addresses
 * built from them, so that parameter order and fixed parameters are checked along with the
 * encoding.
 */
#include "client/result_page.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kDocs = std::string("http://") + DocumentHost;

// A value of the page must never add a key, end the address or be refused.
TEST(ViewerAddress, ValuesGoOutEncodedWhereTheyAreNotPlain) {
    // DK stands without quotes and is still read, and its lone '%' must come out as %25.
    const ResultPage values = ReadResultPage("var MID=\"TJ 1#2&N0000=9\";\nvar DK=%;\n"
                                             "DL[0]=\"d+l\";\nPI[0]=\"0003\x01\";\n");
    // N0502 is the first four characters of PI, so "0003" and a control byte give N0501=0003%01
    // but N0502=0003.
    EXPECT_EQ(ViewerAddress(values),
              kDocs + "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                      "&N0000=501&N0001=TJ%201%232%26N0000%3D9&N0002=%25&N0500=d+l"
                      "&N0501=0003%01&N0502=0003");
}

TEST(ViewerAddress, ValuesTheServiceSendsGoOutAsTheyAre) {
    const ResultPage values = ReadResultPage(
        "var MID=\"TJ00A1B2C3D4E5\";\nvar DK=7;\nDL[0]=\"410a32-0_1.x\";\nPI[0]=\"00010000\";\n");
    EXPECT_EQ(ViewerAddress(values),
              kDocs + "/Tokujitu/tjswh.ipdl?N0503=0&N0504=4&N0700=0&N0701=0&N0702=0&N0703=1"
                      "&N0000=501&N0001=TJ00A1B2C3D4E5&N0002=7&N0500=410a32-0_1.x"
                      "&N0501=00010000&N0502=0001");
}

TEST(ContentAddress, LinkKeepsItsQueryAndIsEncodedOtherwise) {
    EXPECT_EQ(ContentAddress("<A HREF=\"tjcontentdb.ipdl?N0000=502&N0001=ab12\">").value_or(""),
              kDocs + "/tjcontentdb.ipdl?N0000=502&N0001=ab12");
    // Within a link '&' and '=' separate parameters and stay, whereas ViewerAddress encodes both
    // inside a value.
    EXPECT_EQ(ContentAddress("\"tjcontentdb.ipdl?N0000=502&N0001=a b#c\"").value_or(""),
              kDocs + "/tjcontentdb.ipdl?N0000=502&N0001=a%20b%23c");
}

} // namespace
