/*
 * Resolves sprite names to files under the assets root, decodes them and uploads them as mipmapped
 * textures. Get answers from its cache and calls Load on a miss; Load confines the path first, so
 * nothing outside the root is opened by name. The GL textures live in a second map beside the
 * plain handles that Get gives out.
 */
#include "render/detail/Sprites.h"

#include <stb_image.h>

#include "engine/Log.h"

namespace Render::detail {

std::filesystem::path ConfinedPath(const std::filesystem::path& root, const std::string& relative) {
    std::filesystem::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name()) return {};
    rel = rel.lexically_normal();
    // After normalising, a leftover ".." can only stand at the front: "a/../b" becomes "b" and
    // passes, "a/../../b" becomes "../b" and is refused.
    if (rel.empty() || *rel.begin() == "..") return {};
    return root / rel;
}

void SpriteCache::SetRoot(const std::filesystem::path& assetsRoot) {
    if (assetsRoot == root_) return;
    root_ = assetsRoot;
    sprites_.clear();
    owned_.clear();
}

const SpriteTexture& SpriteCache::Get(const std::string& path) {
    auto it = sprites_.find(path);
    // Failures are stored too, so a missing sprite is read and reported once, not every frame.
    if (it == sprites_.end()) it = sprites_.emplace(path, Load(path)).first;
    return it->second;
}

SpriteTexture SpriteCache::Load(const std::string& path) {
    std::filesystem::path file = ConfinedPath(root_, path);
    if (file.empty()) {
        Engine::Log::Error("Render: sprite path '{}' leaves the assets folder; drawn without it", path);
        return {};
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        Engine::Log::Error("Render: cannot load sprite '{}' ({}); drawn without it", file.string(),
                           stbi_failure_reason());
        return {};
    }
    Texture texture(NewTexture());
    glBindTexture(GL_TEXTURE_2D, texture.Get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    stbi_image_free(pixels);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The handle is read before the move below empties `texture`.
    SpriteTexture sprite{texture.Get(), glm::vec2(float(w), float(h))};
    owned_.emplace(path, std::move(texture));
    return sprite;
}

}  // namespace Render::detail
