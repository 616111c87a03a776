#include "render/detail/Sprites.h"

#include <gtest/gtest.h>

namespace {

// Sprite and sound paths come from scene files; none may reach outside the assets folder.
TEST(AssetPath, StaysInsideTheAssetsFolder) {
    const std::filesystem::path root = "/game/assets";
    struct Case {
        const char* relative;
        const char* expected;  // "" when refused
    } cases[] = {
        {"Sprites/coin.png", "/game/assets/Sprites/coin.png"},
        {"Sprites/../Sounds/tap.wav", "/game/assets/Sounds/tap.wav"},
        {"./Sprites/coin.png", "/game/assets/Sprites/coin.png"},
        {"../secret.png", ""},
        {"Sprites/../../secret.png", ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(Render::detail::ConfinedPath(root, c.relative), std::filesystem::path(c.expected));
    }
}

}  // namespace
