#pragma once
// PNG sprites below the assets root, each loaded once and kept as a texture.
#include <filesystem>
#include <string>
#include <unordered_map>

#include <glm/vec2.hpp>

#include "render/detail/Gl.h"

namespace Render::detail {

struct SpriteTexture {
    GLuint texture = 0;  // 0: missing or broken (already reported)
    glm::vec2 size{0.0f};
};

class SpriteCache {
public:
    explicit SpriteCache(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}
    void SetRoot(const std::filesystem::path& assetsRoot);
    const SpriteTexture& Get(const std::string& path);

private:
    SpriteTexture Load(const std::string& path);

    std::filesystem::path root_;
    std::unordered_map<std::string, SpriteTexture> sprites_;
    std::unordered_map<std::string, Texture> owned_;
};

// `relative` joined to `root` when it stays inside it; empty otherwise (absolute paths, "..").
std::filesystem::path ConfinedPath(const std::filesystem::path& root, const std::string& relative);

}  // namespace Render::detail
