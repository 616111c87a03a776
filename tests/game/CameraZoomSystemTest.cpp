/*
 * Steps a round through the zoom that follows a purchase and checks that the camera's arrival and
 * the state change fall on the same frame.
 */
#include <gtest/gtest.h>

#include "RoundFixture.h"
#include "support/ExpectNear.h"

namespace {

using RoundTest::RoundFixture;
using Tamrin::EGamestate;

using CameraZoomSystemTest = RoundFixture;

TEST_F(CameraZoomSystemTest, TheSellingStateBeginsExactlyWhenTheOneSecondZoomEnds) {
    LoadRound({.next = EGamestate::GarageBuyResult, .zoomDistance = 3.0f});
    const glm::vec3 start(0.0f, 2.0f, -10.0f);
    const glm::quat turn = Camera().Rotation();
    // Eighths of a second add up exactly in binary, so frame 7 is at 0.875 s, still zooming, and
    // the eighth frame below lands on 1.0 s without rounding.
    for (int frame = 1; frame < 8; ++frame) {
        tw.Frame(0.125);
        ASSERT_EQ(Current(), EGamestate::GarageBuyResult) << "after " << frame * 0.125 << " s";
        const glm::vec3 at = Camera().Position();
        EXPECT_FLOAT_EQ(at.x, start.x);
        EXPECT_FLOAT_EQ(at.y, start.y);
        EXPECT_GT(at.z, start.z);
        EXPECT_LT(at.z, start.z + 3.0f);
    }
    tw.Frame(0.125);
    EXPECT_EQ(Current(), EGamestate::ItemSelecting);
    Testing::ExpectNear(Camera().Position(), start + glm::vec3(0.0f, 0.0f, 3.0f), 1e-5f);
    EXPECT_EQ(Camera().Rotation(), turn) << "a zoom, not a turn";
}

}  // namespace
