#include "render/detail/FrameRenderer.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameRenderer, SceneSamplesLeftToTheWindowSpareSoftwareRasterisers) {
    struct Case {
        int asked;
        const char* renderer;
        int expected;
    } cases[] = {
        {-1, "Mali-G78", 4},
        {-1, "Adreno (TM) 650", 4},
        {-1, "ANGLE (Intel, Mesa Intel(R) UHD Graphics 620, OpenGL 4.6)", 4},
        {-1, "llvmpipe (LLVM 15.0.6, 256 bits)", 0},
        {-1, "softpipe", 0},
        {-1, "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", 0},
        {-1, "", 4},           // a browser that does not say: it is most likely a phone's GPU
        {4, "llvmpipe (LLVM 15.0.6, 256 bits)", 4},  // asked for by name, as the benchmark does
        {0, "Mali-G78", 0},
        {1, "Mali-G78", 0},    // one sample a pixel is no multisampling
        {8, "Mali-G78", 8},    // the driver's own limit is applied when the target is made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.renderer) + " asked " + std::to_string(c.asked));
        EXPECT_EQ(Render::detail::SceneSamples(c.asked, c.renderer), c.expected);
    }
}

}  // namespace
