/*
 * Feeds replies through Engine::Json::FromJson into one struct and checks which values of success
 * count as a success.
 */
#include <gtest/gtest.h>

#include "analytics/pelorin/SettingsData.h"
#include "engine/Json.h"

namespace {

TEST(SettingsData, RequestSucceededOnlyForExactlyTrue) {
    struct Case {
        const char* success;
        bool succeeded;
    };
    // The flag is text, not a JSON boolean, so letter case and a trailing space matter.
    for (const Case& c : {Case{"true", true}, Case{"True", false}, Case{"TRUE", false},
                          Case{"false", false}, Case{"", false}, Case{"true ", false}}) {
        Pelorin::SettingsData reply;
        const std::string text = std::string(R"({"success":")") + c.success +
                                 R"(","data":{"StatsParams":{"AppId":"a","Url":"http://h/"}},)"
                                 R"("errorCode":"","errorData":{"Key":"","Value":""}})";
        ASSERT_TRUE(Engine::Json::FromJson(text, reply).ok) << text;
        EXPECT_EQ(reply.RequestSucceeded(), c.succeeded) << '"' << c.success << '"';
        // The settings are read even from a reply that did not succeed.
        EXPECT_EQ(reply.data.StatsParams.Url, "http://h/");
    }
}

}  // namespace
