/*
 * Checks the percent-escaping of single path elements, then the address that PelorinSender joins
 * from its settings and its own id.
 */
#include <gtest/gtest.h>

#include "analytics/pelorin/PelorinSender.h"
#include "analytics/pelorin/Settings.h"
#include "analytics/pelorin/UrlHelpers.h"

namespace {

TEST(UrlHelpers, EscapesEverythingOutsideTheUnreservedSet) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {
             Case{"Ab9-._~", "Ab9-._~"},
             Case{"3f2a-77c1", "3f2a-77c1"},
             Case{"a b/c", "a%20b%2Fc"},
             Case{"../x?y#z", "..%2Fx%3Fy%23z"},
             Case{"100%", "100%25"},
             Case{"\xC3\xBC", "%C3%BC"},
             Case{"", ""},
         })
        EXPECT_EQ(Pelorin::Helpers::EscapePathElement(c.in), c.out) << c.in;
}

TEST(PelorinSender, ApiRootEscapesTheIdsButNotTheBaseAddress) {
    auto settings = std::make_shared<Pelorin::Settings>();
    settings->Url = "http://127.0.0.1:8080/a b/";
    settings->AppId = "my app/2";
    const Pelorin::PelorinSender sender("dev?1", settings);
    // The space in the base address stays, while the one in the AppId becomes %20.
    EXPECT_EQ(sender.ApiRoot(), "http://127.0.0.1:8080/a b/event/my%20app%2F2/dev%3F1");
}

}  // namespace
