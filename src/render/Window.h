#pragma once
// The game window on SDL2 + OpenGL: turns window events into the engine's pointer, focus, pause
// and quit notifications, draws the scene, and plays sound through SDL2_mixer while it lives.
#include <memory>
#include <string>

namespace Engine {
class World;
}

namespace Render {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;  // the desktop's screen; width and height then only matter on leaving it
    bool vsync = true;
    // Samples a pixel for the scene, so thin edges and door slats do not shimmer: -1 lets the
    // window choose (see SceneSamples), 0 draws without; a driver that offers fewer gives fewer.
    int samples = -1;
    std::string title = "Garage Auction";
    std::string fontPath;  // empty: $GA_FONT, else DejaVu Sans from the system fonts
};

// What the last Draw asked of the GPU, for benchmarks.
struct FrameStats {
    int drawCalls = 0;  // glDraw* calls, clears not counted
    int meshes = 0;     // mesh renderers in view of the camera's pass
    int uiQuads = 0;
    int uiBatches = 0;
    int samples = 0;  // per pixel of the drawn frame; 0 when it is not multisampled
};

class Window {
public:
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Ok() const;  // false (see Error()) when no window or GL context could be made
    const std::string& Error() const;
    // Pointer (left mouse, touch) in reference pixels, focus, minimise/restore as pause, close as
    // quit, and resizes (in drawable pixels, for high-DPI screens) into the world.
    void PumpEvents(Engine::World& world);
    // The scene through Camera::Main(), then particles, then every Canvas, then the particles
    // meant to show over the panels; swaps buffers.
    void Draw(Engine::World& world);
    // The last drawn frame as PNG; false and one error line on failure.
    bool Screenshot(const std::string& pngPath);
    const FrameStats& LastFrameStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Render
