#pragma once
// What every platform's window draws the same way: the scene through the main camera, its
// particles and canvases, with the same shaders on desktop GL and WebGL 2. A platform backend
// owns the window and the GL context and calls this with its context current.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "render/Window.h"

namespace Engine {
class Canvas;
class Light;
class MeshRenderer;
class ParticleEffect;
class SceneObject;
class World;
}  // namespace Engine

namespace Render::detail {

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Fonts, shaders and buffers; false (with the reason in Error()) when the shaders do not build.
    // With `sceneSamples` above 1 (as many as the driver offers, up to that) the scene is drawn
    // multisampled off screen and resolved into the framebuffer, and the canvases on top of it.
    bool Init(const std::string& regularFontPath, bool framebufferHasDepth, int sceneSamples = 0);
    const std::string& Error() const { return error_; }
    // GL objects go while their context is still current, so the backend calls this before it
    // destroys the context.
    void Release();

    // One frame of `world` into the default framebuffer at `size` drawable pixels.
    void Draw(Engine::World& world, glm::ivec2 size);
    // The last drawn frame, drawn again off screen and read back, as PNG.
    bool Screenshot(const std::string& pngPath);
    const FrameStats& Stats() const { return stats_; }

private:
    struct Passes;
    void Collect(Engine::SceneObject& object);
    void Render(Engine::World& world, glm::ivec2 size, unsigned output);
    void EnsureTarget(int width, int height);
    void Resolve(glm::ivec2 size, unsigned output);

    std::unique_ptr<Passes> passes_;
    std::string error_;
    bool framebufferHasDepth_ = false;
    int sceneSamples_ = 0;  // of the scene's target; 0 when it is not multisampled
    Engine::World* drawnWorld_ = nullptr;  // what the last Draw showed, for Screenshot
    glm::ivec2 drawnSize_{0};
    int frame_ = 0;
    FrameStats stats_;
    // Reused every frame.
    std::vector<Engine::MeshRenderer*> meshes_;
    std::vector<Engine::ParticleEffect*> effects_;
    std::vector<Engine::Canvas*> canvases_;
    Engine::Light* light_ = nullptr;
};

// The scene's samples a pixel for WindowOptions::samples on the renderer named `glRenderer`.
// Left to the window (-1), a GPU gets 4, which its tiles resolve for next to nothing, and a
// software rasteriser none: there a resolve alone takes a third of the two-core frame budget.
int SceneSamples(int asked, const std::string& glRenderer);

// "DejaVuSans.ttf" -> "DejaVuSans-Bold.ttf" beside it; empty when there is none.
std::string BoldFontPath(const std::string& regular);

}  // namespace Render::detail
