/*
 * Pins Engine::RoundHalfToEven, which turns a float into an int32_t, through a table of ties,
 * near-ties and negatives, then inputs that no int32_t can hold.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/Rounding.h"

namespace {

struct Case {
    const char* what;
    float value;
    int32_t expected;
};

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // 1225 x 0.2 x 0.5 gives 122.5, a tie, so the even 122 wins over 123, while 123.5 goes up to
    // 124.
    const Case cases[] = {
        {"bid step 1234 x 0.2 x 1", 1234.0f * 0.2f * 1.0f, 247},
        {"bid step 1225 x 0.2 x 0.5", 1225.0f * 0.2f * 0.5f, 122},
        {"bid step 123.5", 123.5f, 124},
        {"good count 0.5 x 7", 0.5f * 7.0f, 4},
        {"good count 0.5 x 5", 0.5f * 5.0f, 2},
        {"zero", 0.0f, 0},
        {"just below a half", 0.49999997f, 0},
        {"just above a half", 0.50000006f, 1},
        {"negative half", -2.5f, -2},
        {"negative odd half", -3.5f, -4},
        {"negative fraction", -0.7f, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Engine::RoundHalfToEven(c.value), c.expected) << c.what;
}

TEST(Rounding, OutOfRangeSaturatesAndNanIsZero) {
    // 3e9 lies above 2147483647, and converting such a float directly is undefined behaviour in
    // C++.
    EXPECT_EQ(Engine::RoundHalfToEven(3e9f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(Engine::RoundHalfToEven(-3e9f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Engine::RoundHalfToEven(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
