/*
 * Fixes how records become JSON text and come back: member order, number forms, error messages,
 * and what a partial or failed read leaves in the record. A record names its fields in
 * VisitFields, and that one list serves writing, reading and access to single fields. Many of the
 * tests are tables that pair a text with the record or the error it must give. What a record held
 * before a read matters throughout, because members the text leaves out keep their values. Later
 * tests send the same fields through a scene file as well, and check stray bytes after the
 * document and the limit on nesting.
 */
#include "engine/Json.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/ConfigAsset.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"
#include "support/TestWorld.h"

namespace {
// Has the same values as EColour below, but also names, so the reader takes either "Blue" or 5 for
// it.
enum class ETone : int32_t { Red = 1, Blue = 5 };
}  // namespace

// An explicit specialisation has to stand in a namespace that encloses Engine, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct Engine::EnumNames<ETone> {
    static constexpr const char* type = "ETone";
    // Names are matched with their case: "Blue" reads, "blue" is refused with a message that
    // quotes the type name above.
    static constexpr EnumName<ETone> values[] = {{ETone::Red, "Red"}, {ETone::Blue, "Blue"}};
};

namespace {

using Engine::FieldVisitor;

struct Offer {
    int32_t itemID = 0;
    bool reset = false;
    void VisitFields(FieldVisitor& v) {
        v("itemID", itemID);
        v("reset", reset);
    }
};

// Holds nothing but flags, whole numbers and a nested record of the same, which keeps it within
// what the direct writer and the reader without a document can handle.
struct Player {
    int32_t _moneyCount = 0;
    Offer offer;
    bool showIntro = false;
    bool showTutorial = false;
    void VisitFields(FieldVisitor& v) {
        v("_moneyCount", _moneyCount);
        v("offer", offer);
        v("showIntro", showIntro);
        v("showTutorial", showTutorial);
    }
};

// Has no EnumNames, so it is read from integers alone and a name is an error. A number without an
// enumerator, such as -3, is still taken.
enum class EColour : int32_t { Red = 1, Blue = 5 };

struct Everything {
    bool b = false;
    int32_t i = 0;
    int64_t l = 0;
    float f = 0;
    double d = 0;
    std::string s;
    glm::vec2 v2{0};
    glm::vec3 v3{0};
    glm::vec4 v4{0};
    // The glm constructor takes w first, so this is the identity; the JSON form puts w last.
    glm::quat q{1, 0, 0, 0};
    EColour e = EColour::Red;
    Offer nested;
    std::vector<int32_t> ints;
    std::vector<Offer> offers;
    std::vector<std::vector<std::string>> grid;
    void VisitFields(FieldVisitor& v) {
        v("b", b);
        v("i", i);
        v("l", l);
        v("f", f);
        v("d", d);
        v("s", s);
        v("v2", v2);
        v("v3", v3);
        v("v4", v4);
        v("q", q);
        v("e", e);
        v("nested", nested);
        v("ints", ints);
        v("offers", offers);
        v("grid", grid);
    }
};

struct WithReferences {
    int32_t count = 3;
    Engine::Ref<Engine::SceneObject> target;
    std::shared_ptr<Engine::ConfigAsset> config;
    Engine::Ref<Engine::Component> part;
    // The order is relied on: the test of single fields picks these by index, from 0 for count to
    // 3 for part.
    void VisitFields(FieldVisitor& v) {
        v("count", count);
        v("target", target);
        v("config", config);
        v("part", part);
    }
};

// Picks values that a careless round trip would lose: integer extremes, fractions without an exact
// binary form, characters that need escaping, and an empty list between filled ones.
Everything Filled() {
    Everything e;
    e.b = true;
    e.i = std::numeric_limits<int32_t>::min();
    e.l = std::numeric_limits<int64_t>::max();
    // The nearest float to 0.1 is not 0.1 itself. Written with a double's digits it would show as
    // 0.10000000149..., while the shortest text that gives the same float back is 0.1.
    e.f = 0.1f;
    e.d = 1.0 / 3.0;
    e.s = "quote \" backslash \\ newline \n unicode \u00e9\u4e2d";
    e.v2 = {1.5f, -2};
    e.v3 = {0.25f, 1e-7f, 3e30f};
    e.v4 = {0.2f, 0.7f, 0.3f, 1};
    // The reader refuses a quaternion that is not of unit length, and the squares here add up to
    // 0.25 + 0.01 + 0.49 + 0.04 = 0.79, so it has to be normalised to survive the trip.
    e.q = glm::normalize(glm::quat(0.5f, 0.1f, -0.7f, 0.2f));
    e.e = EColour::Blue;
    e.nested = {42, true};
    e.ints = {3, -1, 7};
    e.offers = {{1, false}, {2, true}};
    e.grid = {{"a", "b"}, {}, {"c"}};
    return e;
}

TEST(Json, WritesCompactMembersInDeclarationOrder) {
    struct Case {
        Player player;
        const char* text;
    };
    const Case cases[] = {
        {{1000, {0, false}, true, true},
         R"({"_moneyCount":1000,"offer":{"itemID":0,"reset":false},"showIntro":true,"showTutorial":true})"},
        {{-5, {12, true}, false, false},
         R"({"_moneyCount":-5,"offer":{"itemID":12,"reset":true},"showIntro":false,"showTutorial":false})"},
    };
    // Copies the row, because VisitFields is not const and the table is.
    for (auto c : cases) EXPECT_EQ(Engine::Json::ToJson(c.player), c.text);
}

// Records of flags, whole numbers and references are written straight into text: it must be the
// text the general writer makes, down to the extremes, a name given twice and a name to escape.
TEST(Json, PlainRecordsAreWrittenAsTheGeneralWriterWritesThem) {
    struct Numbers {
        bool b = false;
        // The lowest value of a signed type has no positive counterpart in that type, so a writer
        // that negated it before printing the digits would overflow.
        int32_t i = std::numeric_limits<int32_t>::min();
        int64_t l = std::numeric_limits<int64_t>::min();
        int64_t h = std::numeric_limits<int64_t>::max();
        EColour e = EColour::Blue;
        Offer nested{7, true};
        void VisitFields(FieldVisitor& v) {
            v("b", b);
            v("i", i);
            v("l", l);
            v("h", h);
            v("e", e);
            v("nested", nested);
        }
    } numbers;
    EXPECT_EQ(Engine::Json::ToJson(numbers),
              R"({"b":false,"i":-2147483648,"l":-9223372036854775808,"h":9223372036854775807,"e":5,)"
              R"("nested":{"itemID":7,"reset":true}})");
    // "x" is named twice with "y" between. The member keeps its first place and takes the last
    // value, giving x 2 and then y 1; text that was simply appended would hold x twice.
    struct Twice {
        int32_t first = 1, second = 2;
        void VisitFields(FieldVisitor& v) {
            v("x", first);
            v("y", first);
            v("x", second);
        }
    } twice;
    EXPECT_EQ(Engine::Json::ToJson(twice), R"({"x":2,"y":1})");
    // The quotes in the first name must be escaped, while the accented letter in the second goes
    // out unescaped.
    struct Odd {
        int32_t a = 1;
        bool b = true;
        void VisitFields(FieldVisitor& v) {
            v("say \"hi\"", a);
            v("caf\u00e9", b);
        }
    } odd;
    EXPECT_EQ(Engine::Json::ToJson(odd), "{\"say \\\"hi\\\"\":1,\"caf\u00e9\":true}");
}

TEST(Json, RoundTripsEveryKind) {
    Everything original = Filled();
    const std::string text = Engine::Json::ToJson(original);
    EXPECT_NE(text.find(R"("f":0.1,)"), std::string::npos) << text;  // shortest form of the float
    EXPECT_NE(text.find(R"("e":5,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("grid":[["a","b"],[],["c"]])"), std::string::npos) << text;

    Everything copy;
    const auto result = Engine::Json::FromJson(text, copy);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(copy.b, original.b);
    EXPECT_EQ(copy.i, original.i);
    EXPECT_EQ(copy.l, original.l);
    // Floating-point members are compared exactly, here and below: the text has to carry enough
    // digits to give back the same bits, not just a near value.
    EXPECT_EQ(copy.f, original.f);
    EXPECT_EQ(copy.d, original.d);
    EXPECT_EQ(copy.s, original.s);
    EXPECT_EQ(copy.v2, original.v2);
    EXPECT_EQ(copy.v3, original.v3);
    EXPECT_EQ(copy.v4, original.v4);
    EXPECT_EQ(copy.q, original.q);
    EXPECT_EQ(copy.e, original.e);
    EXPECT_EQ(copy.nested.itemID, 42);
    EXPECT_TRUE(copy.nested.reset);
    EXPECT_EQ(copy.ints, original.ints);
    ASSERT_EQ(copy.offers.size(), 2u);
    EXPECT_EQ(copy.offers[1].itemID, 2);
    EXPECT_TRUE(copy.offers[1].reset);
    EXPECT_EQ(copy.grid, original.grid);
    // Writing the copy again also covers what was not compared one by one, such as the first
    // offer.
    EXPECT_EQ(Engine::Json::ToJson(copy), text);
}

TEST(Json, ReadKeepsAbsentMembersAndIgnoresUnknownOnes) {
    Player player;
    ASSERT_TRUE(Engine::Json::FromJson(R"({"_moneyCount":250})", player).ok);
    EXPECT_EQ(Engine::Json::ToJson(player),
              R"({"_moneyCount":250,"offer":{"itemID":0,"reset":false},"showIntro":false,"showTutorial":false})");

    // The second read goes into the same record. Its text names neither _moneyCount nor showIntro,
    // so 250 and true must stay, and inside the nested offer the itemID of 9 must stay while reset
    // changes.
    player.showIntro = true;
    player.offer.itemID = 9;
    ASSERT_TRUE(Engine::Json::FromJson(R"({"unknown":[1,{"x":2}],"offer":{"reset":true,"extra":null}})", player).ok);
    EXPECT_EQ(player._moneyCount, 250);
    EXPECT_EQ(player.offer.itemID, 9);
    EXPECT_TRUE(player.offer.reset);
    EXPECT_TRUE(player.showIntro);

    Everything e = Filled();
    // A list takes the length of the one in the text: ints goes from three elements to none,
    // offers from two to one.
    ASSERT_TRUE(Engine::Json::FromJson(R"({"ints":[],"offers":[{"reset":true}]})", e).ok);
    EXPECT_TRUE(e.ints.empty());
    ASSERT_EQ(e.offers.size(), 1u);
    EXPECT_EQ(e.offers[0].itemID, 1);  // an element keeps what it held where the text is silent
    EXPECT_TRUE(e.offers[0].reset);
}

TEST(Json, ReadAcceptsWholeNumbersAndEulerRotations) {
    Everything e;
    // 1e3 and -4.0 are whole in value though not in form, so integer fields take them. Three
    // numbers for q mean Euler degrees, where four would be the quaternion itself.
    ASSERT_TRUE(Engine::Json::FromJson(R"({"i":1e3,"l":-4.0,"f":2,"d":7,"q":[90,90,0]})", e).ok);
    EXPECT_EQ(e.i, 1000);
    EXPECT_EQ(e.l, -4);
    EXPECT_EQ(e.f, 2.0f);
    EXPECT_EQ(e.d, 7.0);
    // Z, then X, then Y: pitching forward by 90 degrees looks down, the yaw then keeps it there.
    const glm::vec3 forward = e.q * glm::vec3(0, 0, 1);
    // The pitch about X turns +Z into -Y, which lies on the yaw axis, so the yaw does not move it.
    // The tolerance covers rounding in the conversion from degrees.
    EXPECT_NEAR(forward.x, 0, 1e-5);
    EXPECT_NEAR(forward.y, -1, 1e-5);
    EXPECT_NEAR(forward.z, 0, 1e-5);
}

TEST(Json, ReportsBadTextNamingTheMember) {
    struct Case {
        const char* text;
        const char* error;
    };
    // -2147483649 lies one below the 32-bit range. The entries ending in "not valid JSON: " stop
    // there because the parser's own wording follows, so this table is compared by prefix.
    const Case playerCases[] = {
        {R"({"offer":{"itemID":"7"}})", "offer.itemID: expected an integer"},
        {R"({"_moneyCount":2.5})", "_moneyCount: expected an integer"},
        {R"({"_moneyCount":3000000000})", "_moneyCount: 3000000000 is out of range for a 32-bit integer"},
        {R"({"_moneyCount":-2147483649})", "_moneyCount: -2147483649 is out of range for a 32-bit integer"},
        {R"({"_moneyCount":1e20})", "_moneyCount: 1e+20 is out of range for a 32-bit integer"},
        {R"({"showIntro":1})", "showIntro: expected true or false"},
        {R"({"offer":[0,false]})", "offer: expected an object"},
        {R"({"_moneyCount":1000,"offer":{"itemID":0)", "not valid JSON: "},
        {"", "not valid JSON: "},
        {R"({"_moneyCount":1000,})", "not valid JSON: "},
        {"[1,2]", "expected a JSON object, found array"},
        {R"("text")", "expected a JSON object, found string"},
    };
    for (const auto& c : playerCases) {
        Player player;
        const auto result = Engine::Json::FromJson(c.text, player);
        EXPECT_FALSE(result.ok) << c.text;
        // rfind with position 0 can match only at the start, which makes this a starts-with check.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.text << " gave: " << result.error;
    }

    // The paths count list elements from 0, so the second offer is offers[1]. 9.3e18 lies just
    // above the 64-bit maximum of about 9.22e18, and 1e39 above the largest float, about 3.4e38.
    // -1e400 does not fit a double either, so the parser fails before a field is reached and the
    // message names no member.
    const Case everythingCases[] = {
        {R"({"offers":[{"itemID":1},{"itemID":true}]})", "offers[1].itemID: expected an integer"},
        {R"({"grid":[["a"],[3]]})", "grid[1][0]: expected a string"},
        {R"({"l":9223372036854775808})", "l: 9223372036854775808 is out of range for a 64-bit integer"},
        {R"({"l":9.3e18})", "l: 9.3e+18 is out of range for a 64-bit integer"},
        {R"({"f":1e39})", "f: 1e+39 is out of range for a float"},
        {R"({"d":-1e400})", "not valid JSON: number overflow parsing '-1e400'"},
        {R"({"d":"1"})", "d: expected a number"},
        {R"({"v3":[1,2]})", "v3: expected an array of 3 numbers"},
        {R"({"v2":[1,"2"]})", "v2: expected an array of 2 numbers"},
        {R"({"q":[1,2]})", "q: expected [x, y, z, w] or Euler degrees [x, y, z]"},
        {R"({"e":"Blue"})", "e: expected an integer; the enumeration has no names"},
        {R"({"s":null})", "s: expected a string"},
        {R"({"ints":{"0":1}})", "ints: expected an array"},
    };
    for (const auto& c : everythingCases) {
        Everything e;
        const auto result = Engine::Json::FromJson(c.text, e);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

TEST(Json, FailedReadKeepsWhatCameBeforeTheError) {
    Player player;
    player.showIntro = true;
    // _moneyCount comes before the bad member and is already stored; showIntro comes after it and
    // is never reached, so it keeps true.
    const auto result = Engine::Json::FromJson(R"({"_moneyCount":5,"offer":{"itemID":"x"},"showIntro":false})", player);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(player._moneyCount, 5);
    EXPECT_TRUE(player.showIntro);

    Everything e;
    e.v3 = {1, 2, 3};
    // 7 and 8 are good numbers, yet neither is stored: the three are checked before the vector is
    // assigned.
    ASSERT_FALSE(Engine::Json::FromJson(R"({"v3":[7,8,"z"]})", e).ok);
    EXPECT_EQ(e.v3, glm::vec3(1, 2, 3));  // never half a vector
}

TEST(Json, ReferencesAreNotPlainFields) {
    Engine::SceneObject crate("Crate");
    WithReferences record;
    record.target = Engine::Ref<Engine::SceneObject>(&crate);
    // target is set, yet null is written: a whole record never puts a reference into plain JSON.
    EXPECT_EQ(Engine::Json::ToJson(record), R"({"count":3,"target":null,"config":null,"part":null})");

    auto result = Engine::Json::FromJson(R"({"count":4,"target":{"ref":"crate"}})", record);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "target: a reference cannot be read from plain JSON");
    // The refused value leaves the old reference in place; only an explicit null, as in the next
    // read, clears it.
    EXPECT_EQ(record.target.Get(), &crate);

    result = Engine::Json::FromJson(R"({"target":null,"config":null})", record);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(record.target);
}

// A record stored as the plain writer wrote it is read without a document; every other text
// must still be read, or refused, as the general reader does.
TEST(Json, StoredRecordsReadTheSameWithOrWithoutADocument) {
    const std::string written =
        R"({"_moneyCount":950,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})";
    struct Case {
        // A std::string and not a pointer to characters, because one row ends in a NUL byte that a
        // C string would cut off.
        std::string text;
        const char* expected;  // the record written again afterwards, or the start of the error
        bool ok = true;
    };
    // The rows start from text exactly as the writer makes it and depart from it one way at a
    // time: trailing space, exponent and fraction forms, -0, another order, a member given twice,
    // where the last one wins, and then texts to refuse. 01 is refused because JSON allows no
    // leading zero.
    const Case cases[] = {
        {written, R"({"_moneyCount":950,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})"},
        {R"({"_moneyCount":-2147483648,"offer":{"itemID":2147483647,"reset":false},"showIntro":true,"showTutorial":false})",
         R"({"_moneyCount":-2147483648,"offer":{"itemID":2147483647,"reset":false},"showIntro":true,"showTutorial":false})"},
        {written + " \n", R"({"_moneyCount":950,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})"},
        {R"({"_moneyCount":1e3,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})",
         R"({"_moneyCount":1000,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})"},
        {R"({"_moneyCount":-0,"offer":{"itemID":3.0,"reset":true},"showIntro":false,"showTutorial":true})",
         R"({"_moneyCount":0,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})"},
        {R"({"offer":{"reset":true,"itemID":4},"_moneyCount":8})",  // another order, members left out
         R"({"_moneyCount":8,"offer":{"itemID":4,"reset":true},"showIntro":true,"showTutorial":true})"},
        {R"({"_moneyCount":1,"_moneyCount":2,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})",
         R"({"_moneyCount":2,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})"},
        {R"({"_moneyCount":01,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})", "not valid JSON",
         false},
        {written + "x", "not valid JSON", false},
        {written + std::string(1, '\0'), "not valid JSON: a NUL byte", false},
        {R"({"_moneyCount":2147483648,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":true})",
         "_moneyCount: 2147483648 is out of range for a 32-bit integer", false},
        {R"({"_moneyCount":950,"offer":{"itemID":3,"reset":true},"showIntro":false,"showTutorial":1})",
         "showTutorial: expected true or false", false},
    };
    for (const Case& c : cases) {
        Player player;
        // The starting values differ from the defaults, so members the text leaves out can be told
        // apart. The row in another order names neither flag, and both come out true.
        player._moneyCount = 7;
        player.offer = {1, false};
        player.showIntro = player.showTutorial = true;
        const auto result = Engine::Json::FromJson(c.text, player);
        EXPECT_EQ(result.ok, c.ok) << c.text << " gave: " << result.error;
        if (c.ok) EXPECT_EQ(Engine::Json::ToJson(player), c.expected) << c.text;
        else EXPECT_EQ(result.error.rfind(c.expected, 0), 0u) << c.text << " gave: " << result.error;
    }

    // Wider integers, enumerations, a range the type alone does not set, and references.
    struct Wide {
        int64_t big = 0;
        EColour colour = EColour::Red;
        int32_t level = 1;
        // Both kinds of reference accept null and nothing else in plain JSON, as in a whole record
        // elsewhere.
        Engine::Ref<Engine::SceneObject> target;
        std::shared_ptr<Engine::ConfigAsset> config;
        void VisitFields(FieldVisitor& v) {
            v("big", big);
            v("colour", colour);
            // Narrower than the type: 9 reads, while 10 is a valid 32-bit integer and is still
            // refused with the range in the message.
            v("level", level, Engine::FieldRange{1, 9});
            v("target", target);
            v("config", config);
        }
    };
    Engine::SceneObject crate("Crate");
    // The first two rows hold the lowest and highest 64-bit values; the third is one above the
    // highest and must be refused, not wrapped round or rounded through a double.
    const Case wideCases[] = {
        {R"({"big":-9223372036854775808,"colour":5,"level":9,"target":null,"config":null})",
         R"({"big":-9223372036854775808,"colour":5,"level":9,"target":null,"config":null})"},
        {R"({"big":9223372036854775807,"colour":-3,"level":1,"target":null,"config":null})",
         R"({"big":9223372036854775807,"colour":-3,"level":1,"target":null,"config":null})"},
        {R"({"big":9223372036854775808,"colour":5,"level":9,"target":null,"config":null})",
         "big: 9223372036854775808 is out of range for a 64-bit integer", false},
        {R"({"big":0,"colour":3000000000,"level":9,"target":null,"config":null})",
         "colour: 3000000000 is out of range for a 32-bit integer", false},
        {R"({"big":0,"colour":5,"level":10,"target":null,"config":null})", "level: 10 is outside 1..9", false},
        {R"({"big":0,"colour":5,"level":2,"target":{"ref":"Crate"},"config":null})",
         "target: a reference cannot be read from plain JSON", false},
    };
    for (const Case& c : wideCases) {
        Wide wide;
        // Set before the read, so that the check at the end shows null clearing it and not an
        // already empty reference.
        wide.target = Engine::Ref<Engine::SceneObject>(&crate);
        const auto result = Engine::Json::FromJson(c.text, wide);
        EXPECT_EQ(result.ok, c.ok) << c.text << " gave: " << result.error;
        if (!c.ok) {
            // Compared whole and not by prefix: all the failures in this table come from the
            // fields, and none ends in the parser's wording.
            EXPECT_EQ(result.error, c.expected) << c.text;
            continue;
        }
        EXPECT_EQ(Engine::Json::ToJson(wide), c.expected) << c.text;
        EXPECT_FALSE(wide.target) << c.text;  // null empties the reference
    }
}

TEST(Json, SingleFieldsForDumpsAndSceneFiles) {
    Engine::SceneObject crate("Crate");
    WithReferences record;
    // The collected fields refer to the record's own members, so later changes show through them:
    // target reads as null here and as "Crate" once the record is given one.
    Engine::FieldCollector fields;
    record.VisitFields(fields);
    const Engine::FieldRef& count = fields.fields[0];
    const Engine::FieldRef& target = fields.fields[1];
    const Engine::FieldRef& config = fields.fields[2];

    EXPECT_EQ(Engine::Json::FieldToJson(count), "3");
    EXPECT_EQ(Engine::Json::FieldToJson(target), "null");
    record.target = Engine::Ref<Engine::SceneObject>(&crate);
    // A single field shows what it refers to by name, where ToJson on the whole record writes
    // null. This form is for reading by people or tools: FieldFromJson does not take a reference
    // back.
    EXPECT_EQ(Engine::Json::FieldToJson(target), R"("Crate")");
    EXPECT_EQ(Engine::Json::FieldToJson(config), "null");
    // The type has to be registered before the load, because the asset file names it.
    Engine::Registry::Asset<Engine::ConfigAsset>("JsonTestAsset");
    Testing::TempDir assets;
    assets.Write("Resources/Configs/Game.json", R"({"asset":"JsonTestAsset","fields":{}})");
    Engine::Resources resources(assets.Path());
    record.config = resources.LoadAsset("Configs/Game");
    ASSERT_TRUE(record.config);
    // An asset is shown by the path it was loaded with, without the Resources folder or the
    // extension.
    EXPECT_EQ(Engine::Json::FieldToJson(config), R"("Configs/Game")");
    record.part = Engine::Ref<Engine::Component>(crate.AddComponent<Engine::Component>());
    EXPECT_EQ(Engine::Json::FieldToJson(fields.fields[3]), R"("Crate")");  // a component by its object

    EXPECT_TRUE(Engine::Json::FieldFromJson("42", count).ok);
    EXPECT_EQ(record.count, 42);
    // The quotes make this a string, and a string of digits is not converted to an integer.
    auto result = Engine::Json::FieldFromJson(R"("42")", count);
    EXPECT_EQ(result.error, "count: expected an integer");
    result = Engine::Json::FieldFromJson("[4", count);
    EXPECT_EQ(result.error.rfind("count: not valid JSON: ", 0), 0u) << result.error;
    EXPECT_FALSE(Engine::Json::FieldFromJson(R"({"ref":"crate"})", target).ok);
    // None of the failed reads since the 42 was stored has changed it.
    EXPECT_EQ(record.count, 42);

    Offer offer;
    // Makes a field from a plain variable without a visitor; the first argument is the name it
    // goes by. The read is still a partial one: itemID becomes 8 and reset keeps false.
    const auto offerField = Engine::MakeFieldRef("offer", offer, Engine::FieldFlags::None);
    ASSERT_TRUE(Engine::Json::FieldFromJson(R"({"itemID":8})", offerField).ok);
    EXPECT_EQ(Engine::Json::FieldToJson(offerField), R"({"itemID":8,"reset":false})");
}

// The fields of a record and of a component in a scene file go through one reader: the same
// value reads the same way, or fails with the same message, which the scene file prefixes with
// the file, the object and the component.
struct Dial : Engine::Component {
    int32_t i = 0;
    float f = 0;
    glm::quat q{1, 0, 0, 0};
    ETone tone = ETone::Red;
    int32_t level = 0;
    int64_t total = 0;
    void VisitFields(FieldVisitor& v) override {
        v("i", i);
        v("f", f);
        v("q", q);
        v("tone", tone);
        v("level", level, Engine::FieldRange{-5, 10});
        // The upper bound is 2 to the 40th, 1099511627776, so the range has to be held in 64 bits.
        // The shift starts from an int64_t because shifting a 32-bit int that far is undefined.
        v("total", total, Engine::FieldRange{0, int64_t{1} << 40});
    }
};

TEST(Json, RecordsAndSceneFilesReadFieldsByOneRule) {
    // Needed before the first load, since the scene file names the component type.
    Engine::Registry::Component<Dial>("Dial");
    struct Case {
        const char* fields;
        const char* error;  // "" when the value reads
        // The defaults from here on equal those of Dial, and forward is what the identity rotation
        // gives, so a row states just what its text changes.
        int32_t i = 0;
        ETone tone = ETone::Red;
        glm::vec3 forward{0, 0, 1};
        int32_t level = 0;
    };
    // 4294967301 is 2 to the 32nd plus 5: cut to 32 bits it would be 5 and fall inside -5..10, so
    // the type's limits must be checked before the field's own range. 0.7071068 is the sine and
    // cosine of 45 degrees, half the yaw of 90, as a quaternion holds half angles. [0, 0, 0, 2]
    // has length 2 and is refused, not normalised.
    const Case cases[] = {
        {R"("i": 3.0)", "", 3},
        {R"("i": -4e2)", "", -400},
        {R"("i": 3.5)", "i: expected an integer"},
        {R"("i": 2147483648)", "i: 2147483648 is out of range for a 32-bit integer"},
        {R"("i": -2147483648.0)", "", std::numeric_limits<int32_t>::min()},
        {R"("f": -3.5e38)", "f: -3.5e+38 is out of range for a float"},
        {R"("tone": "Blue")", "", 0, ETone::Blue},
        {R"("tone": 5.0)", "", 0, ETone::Blue},
        {R"("tone": 7)", "", 0, ETone(7)},  // a value without a name still reads as a number
        {R"("tone": "Purple")", R"(tone: ETone has no enumerator "Purple")"},
        {R"("tone": "blue")", R"(tone: ETone has no enumerator "blue")"},
        {R"("tone": true)", "tone: expected an enumerator's name or number"},
        // Yawing by 90 degrees turns +Z into +X, written either way.
        {R"("q": [0, 90, 0])", "", 0, ETone::Red, {1, 0, 0}},
        {R"("q": [0, 0.7071068, 0, 0.7071068])", "", 0, ETone::Red, {1, 0, 0}},
        {R"("q": [0, 0, 0, 2])", "q: [x, y, z, w] must be a unit quaternion"},
        {R"("q": [0, 90])", "q: expected [x, y, z, w] or Euler degrees [x, y, z]"},
        // A field with a stated range takes only what lies in it.
        {R"("level": 10)", "", 0, ETone::Red, {0, 0, 1}, 10},
        {R"("level": -5.0)", "", 0, ETone::Red, {0, 0, 1}, -5},
        {R"("level": 11)", "level: 11 is outside -5..10"},
        {R"("level": -6)", "level: -6 is outside -5..10"},
        {R"("level": 2147483647)", "level: 2147483647 is outside -5..10"},
        {R"("level": 4294967301)", "level: 4294967301 is out of range for a 32-bit integer"},
        {R"("total": 1099511627777)", "total: 1099511627777 is outside 0..1099511627776"},
        {R"("total": -1)", "total: -1 is outside 0..1099511627776"},
    };
    Testing::TestWorld tw;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Dial record;
        // The row holds the bare member, so that the same characters can go into the record's
        // braces here and into the component's fields below.
        const auto read = Engine::Json::FromJson(std::string("{") + c.fields + "}", record);
        EXPECT_EQ(read.error, c.error);

        const auto file = tw.Assets().Write(
            "Dial.json", std::string(R"({"objects": [{"name": "A", "components": [{"type": "Dial", "fields": {)") +
                             c.fields + "}}]}]}");
        Engine::Log::LogCapture log;
        const bool loaded = tw.World().LoadSceneFile(file);
        // One bad field makes the whole load report failure, and it must do so for exactly the
        // rows where the record read fails.
        EXPECT_EQ(loaded, read.ok);
        if (!read.ok) {
            ASSERT_EQ(log.Errors().size(), 1u);
            const std::string want = file.string() + ": A [Dial]." + c.error;
            // Checks the end of the line only, which leaves open what the loader puts before the
            // file name.
            EXPECT_TRUE(log.Errors()[0].ends_with(want)) << log.Errors()[0];
            continue;
        }
        // The rows share one world, so this relies on Find giving the object from the file just
        // loaded.
        const Dial& scene = *tw.World().Find("A")->GetComponent<Dial>();
        for (const Dial* dial : {static_cast<const Dial*>(&record), &scene}) {
            EXPECT_EQ(dial->i, c.i);
            EXPECT_EQ(dial->level, c.level);
            EXPECT_EQ(dial->tone, c.tone);
            // Compares a turned vector and not the quaternions, since q and -q are the same
            // rotation.
            const glm::vec3 forward = dial->q * glm::vec3(0, 0, 1);
            EXPECT_LT(glm::distance(forward, c.forward), 1e-5f);
        }
    }
}

// The parser itself stops at a NUL, so a valid document followed by one used to pass whole.
TEST(Json, AnythingButWhiteSpaceAfterTheDocumentMakesTheTextInvalid) {
    using namespace std::string_literals;
    // The text is a std::string built with the s suffix, which keeps the literal's full length; a
    // plain character pointer would end at the first NUL and hide what follows it.
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {"{\"_moneyCount\":250}\0garbage"s, false},
        {"{\"_moneyCount\":250}\0"s, false},
        {"{\"_moneyCount\":\0250}"s, false},
        {R"({"_moneyCount":250} x)", false},
        {R"({"_moneyCount":250}{"_moneyCount":9})", false},
        {"\n {\"_moneyCount\":250} \r\n\t", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Player player;
        const auto read = Engine::Json::FromJson(c.text, player);
        EXPECT_EQ(read.ok, c.ok) << read.error;
        if (!c.ok) {
            EXPECT_EQ(read.error.rfind("not valid JSON: ", 0), 0u) << read.error;
        }
    }
    Player player;
    // The document before the NUL is 19 bytes long, at offsets 0 to 18, so the NUL sits at offset
    // 19.
    EXPECT_EQ(Engine::Json::FromJson("{\"_moneyCount\":250}\0garbage"s, player).error,
              "not valid JSON: a NUL byte at offset 19");
    // The text is refused as a whole: the valid document in front of the NUL leaves no 250 behind.
    EXPECT_EQ(player._moneyCount, 0);
}

// A record that holds lists of itself lets the text decide how deep the reader goes.
struct Node {
    // A vector may be declared on a type that is still incomplete, which lets the record contain
    // itself.
    std::vector<Node> children;
    void VisitFields(FieldVisitor& v) { v("children", children); }
};

TEST(Json, ValuesNestedBeyondTheLimitAreRefusedNotRecursedInto) {
    // Builds a chain of records: 1 gives {"children":[{}]}. Each step adds two levels, a list and
    // the record in it, so 128 steps make 256 levels, the deepest that is still read.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({"children":[)";
        text += "{}";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    Node root;
    // The top object is the record itself; each level below is a list and a record in it.
    EXPECT_TRUE(Engine::Json::FromJson(nested(128), root).ok);
    // 20000 steps make 40000 levels. The reader has to stop at its limit, because recursing once
    // for each level could use up the stack. The error names the outermost member and not a path
    // of thousands of parts.
    const auto read = Engine::Json::FromJson(nested(20000), root);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, "children: values nest deeper than 256 levels");
}

}  // namespace
