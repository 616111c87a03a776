/*
 * Pins down the results of small list, math and scene helpers, mostly through tables of inputs and
 * expected outputs. Helpers that draw random numbers are seeded first, so a run can be repeated,
 * and are then judged by range, by coverage or by equality with a second run from the same seed.
 * List helpers that return a new list are also checked for leaving their input alone, whereas Push
 * changes the list it is given. The last test needs a world, because it looks components up in a
 * scene.
 */
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "services/CollectionExtensions.h"
#include "services/ListExtentions.h"
#include "services/MathHelper.h"
#include "services/WendamirExtensions.h"
#include "support/TestWorld.h"

using Tamrin::CollectionExtensions;
using List = std::vector<int>;

namespace {

// No random numbers are involved: the last element moves to the front and the rest keep their
// order, so {1, 2, 3} gives {3, 1, 2}. Callers can rely on the exact result.
TEST(ListExtentions, ShuffleRotatesByOnePlaceAndKeepsTheInput) {
    struct Case {
        List input;
        List expected;
    };
    for (const Case& c : {Case{{}, {}}, Case{{7}, {7}}, Case{{1, 2}, {2, 1}}, Case{{1, 2, 3}, {3, 1, 2}},
                          Case{{1, 2, 3, 4, 5}, {5, 1, 2, 3, 4}}, Case{{4, 4, 1}, {1, 4, 4}}}) {
        List input = c.input;
        EXPECT_EQ(ListExtentions::Shuffle(input), c.expected);
        EXPECT_EQ(input, c.input) << "the input is not changed";
    }
}

TEST(ListExtentions, ShiftAtStartMovesOneElementToTheFront) {
    List input{1, 2, 3, 4};
    // The second argument is an index: the element at 2 is the value 3, which goes to the front
    // while 1, 2 and 4 keep their order.
    EXPECT_EQ(ListExtentions::ShiftAtStart(input, 2), (List{3, 1, 2, 4}));
    EXPECT_EQ(ListExtentions::ShiftAtStart(input, 0), input);
    EXPECT_EQ(input, (List{1, 2, 3, 4}));
}

TEST(ListExtentions, TakeRandomTakesEachElementAtMostOnce) {
    Engine::Random::Seed(11);
    const List five{1, 2, 3, 4, 5};
    struct Case {
        int count;
        std::optional<size_t> size;  // nullopt: no result
    };
    // Asking for more than the list holds gives no result at all, not a shorter list. Zero and
    // negative counts give an empty list, which is still a result.
    for (Case c : {Case{5, 5}, Case{6, std::nullopt}, Case{0, 0}, Case{-1, 0}, Case{2, 2}}) {
        auto taken = ListExtentions::TakeRandom(five, c.count);
        ASSERT_EQ(taken.has_value(), c.size.has_value()) << "count " << c.count;
        if (!taken) continue;
        EXPECT_EQ(taken->size(), *c.size) << "count " << c.count;
        List sorted = *taken;
        std::sort(sorted.begin(), sorted.end());
        // After sorting, equal values are neighbours. The input has no duplicates, so a pair here
        // would mean that one element was taken twice.
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "count " << c.count;
        for (int v : sorted) EXPECT_TRUE(v >= 1 && v <= 5);
    }
    // Duplicates of the input may come back as often as they are there, no more.
    auto pair = ListExtentions::TakeRandom(List{9, 9}, 2);
    EXPECT_EQ(*pair, (List{9, 9}));
}

TEST(ListExtentions, TakeRandomReordersAndTheSameSeedRepeatsIt) {
    const List ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Engine::Random::Seed(3);
    auto first = ListExtentions::TakeRandom(ten, 10);
    Engine::Random::Seed(3);
    auto again = ListExtentions::TakeRandom(ten, 10);
    EXPECT_EQ(first, again);
    List sorted = *first;
    std::sort(sorted.begin(), sorted.end());
    // Taking as many as there are yields a permutation, with nothing lost or repeated.
    EXPECT_EQ(sorted, ten);
    // Ten rounds of ten coins: staying in order would take 2^-100 luck.
    EXPECT_NE(*first, ten);
}

TEST(ListExtentions, RandomPicksStayInRange) {
    Engine::Random::Seed(5);
    const List three{10, 20, 30};
    for (int i = 0; i < 200; ++i) {
        int picked = ListExtentions::GetRandom(three);
        EXPECT_TRUE(picked == 10 || picked == 20 || picked == 30);
        int index = ListExtentions::GetRandomIndex(three);
        EXPECT_TRUE(index >= 0 && index < 3);
    }
    // An empty list also yields 0, which is no valid index there, so callers have to check for
    // emptiness themselves.
    EXPECT_EQ(ListExtentions::GetRandomIndex(List{}), 0);
}

TEST(CollectionExtensions, PushIsABoundedAppendThatShiftsInPlace) {
    struct Case {
        List list;
        int item;
        int maxCount;
        List expected;
    };
    // A full list drops its first element: {1, 2, 3} with 4 and a limit of 3 becomes {2, 3, 4}.
    // When the list is already longer than the limit, only the first maxCount places shift: with a
    // limit of 2, {1, 2, 3, 4} becomes {2, 5, 3, 4}. The tail stays and the length is not cut.
    for (const Case& c : {Case{{1, 2, 3}, 4, 3, {2, 3, 4}}, Case{{1, 2, 3}, 4, 5, {1, 2, 3, 4}},
                          Case{{1, 2, 3, 4}, 5, 2, {2, 5, 3, 4}}, Case{{}, 1, 1, {1}},
                          Case{{1}, 2, 1, {2}}}) {
        List list = c.list;
        CollectionExtensions::Push(list, c.item, c.maxCount);
        EXPECT_EQ(list, c.expected) << "maxCount " << c.maxCount;
    }
}

TEST(CollectionExtensions, GetRandomDrawsFromMinUpToMaxOrTheCount) {
    const List list{0, 1, 2, 3, 4, 5};
    struct Case {
        int min;
        int max;
        int lowest;
        int highest;
    };
    Engine::Random::Seed(9);
    // The lower bound is included and the upper one is not, so 1..3 draws 1 and 2. An upper bound
    // of 0 stands for the list's size, and equal bounds give that one index.
    for (Case c : {Case{0, 0, 0, 5}, Case{2, 0, 2, 5}, Case{1, 3, 1, 2}, Case{4, 4, 4, 4}}) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) {
            int index = -1;
            int value = CollectionExtensions::GetRandom(list, &index, c.min, c.max);
            EXPECT_EQ(value, list[index]);
            // A separate draw through the overload without an index. Each element equals its
            // index, so the values seen show the index range too.
            seen.insert(CollectionExtensions::GetRandom(list, c.min, c.max));
        }
        EXPECT_EQ(*seen.begin(), c.lowest) << c.min << ".." << c.max;
        EXPECT_EQ(*seen.rbegin(), c.highest) << c.min << ".." << c.max;
    }
    for (int i = 0; i < 100; ++i) {
        int v = CollectionExtensions::GetRandom(list);
        EXPECT_TRUE(v >= 0 && v <= 5);
    }
}

TEST(MathHelper, RemapIsLinearAndUnclamped) {
    struct Case {
        float value, from1, to1, from2, to2, expected;
    };
    // In the last case the source range runs backwards: (0.5 - 1) / (0 - 1) = 0.5, which lands on
    // 5 in 0..10. Values outside the source range continue along the line, so -5 gives 50.
    for (Case c : {Case{5, 0, 10, 100, 200, 150}, Case{-5, 0, 10, 100, 200, 50}, Case{15, 0, 10, 100, 200, 250},
                   Case{0.5f, 1, 0, 0, 10, 5}}) {
        EXPECT_FLOAT_EQ(MathHelper::Remap(c.value, c.from1, c.to1, c.from2, c.to2), c.expected);
    }
}

TEST(MathHelper, RandomBoolAtTheEdgesOfChance) {
    Engine::Random::Seed(1);
    int heads = 0;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(MathHelper::RandomBool(0.0f));
        // A chance above 1 keeps the check independent of whether a draw can reach 1 itself.
        EXPECT_TRUE(MathHelper::RandomBool(1.01f));
        heads += MathHelper::RandomBool(0.5f);
    }
    // For 1000 fair draws the standard deviation is about 16, so these limits lie some six
    // deviations from 500.
    EXPECT_GT(heads, 400);
    EXPECT_LT(heads, 600);
}

TEST(WendamirExtensions, FromMinMaxIncludesBothEndsAndSeedsRepeat) {
    Engine::Random::Seed(21);
    std::vector<float> draws;
    for (int i = 0; i < 50; ++i) {
        float v = Tamrin::WendamirExtensions::FromMinMax({2.0f, 3.0f});
        EXPECT_TRUE(v >= 2.0f && v <= 3.0f);
        draws.push_back(v);
    }
    EXPECT_EQ(Tamrin::WendamirExtensions::FromMinMax({4.0f, 4.0f}), 4.0f);
    Engine::Random::Seed(21);
    // Compared exactly: the same seed must repeat the draws bit for bit.
    for (float expected : draws) EXPECT_EQ(Tamrin::WendamirExtensions::FromMinMax({2.0f, 3.0f}), expected);
}

TEST(WendamirExtensions, GetNamesNamesTheGameStates) {
    using Tamrin::EGamestate;
    auto names = Tamrin::WendamirExtensions::GetNames(
        std::vector<EGamestate>{EGamestate::Result, EGamestate(7), EGamestate::Loading});
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Result");
    // A value outside the enumeration gives an empty entry instead of being skipped, so names stay
    // aligned with the input.
    EXPECT_EQ(names[1], std::nullopt);
    EXPECT_EQ(names[2], "Loading");
}

struct Marker : Engine::Component {};

TEST(WendamirExtensions, FindOrUseFallsBackToTheSceneWhenTheFieldIsDead) {
    Testing::TestWorld world;
    auto* mine = world.World().CreateObject("Mine")->AddComponent<Marker>();
    auto* inactive = world.World().CreateObject("Inactive");
    inactive->AddComponent<Marker>();
    inactive->SetActive(false);
    auto* other = world.World().CreateObject("Other")->AddComponent<Marker>();

    EXPECT_EQ(Tamrin::WendamirExtensions::FindOrUse(Engine::Ref<Marker>(other)), other);
    // An empty reference falls back to the first active component of the class in the scene.
    EXPECT_EQ(Tamrin::WendamirExtensions::FindOrUse(Engine::Ref<Marker>()), mine);
    world.World().Destroy(&mine->Owner());
    Engine::Ref<Marker> dead(mine);
    // The owner is destroyed and no frame has run since, yet the search already passes it over. It
    // also skips the inactive object, although that was created before this one.
    EXPECT_EQ(Tamrin::WendamirExtensions::FindOrUse(dead), other);
}

}  // namespace
