/*
 * Puts the SDL and OpenGL Window behind IWindow by forwarding each call unchanged.
 */
#include "render/Module.h"

namespace Render {
namespace {

class PlatformWindow final : public IWindow {
public:
    explicit PlatformWindow(const WindowOptions& options) : window_(options) {}
    bool Ok() const override { return window_.Ok(); }
    const std::string& Error() const override { return window_.Error(); }
    void PumpEvents(Engine::World& world) override { window_.PumpEvents(world); }
    void Draw(Engine::World& world) override { window_.Draw(world); }
    bool Screenshot(const std::string& pngPath) override { return window_.Screenshot(pngPath); }

private:
    Window window_;
};

}  // namespace

std::unique_ptr<IWindow> OpenWindow(const WindowOptions& options) {
    try {
        return std::make_unique<PlatformWindow>(options);
    } catch (...) {
        // An exception while constructing becomes nullptr; a window that was constructed but has
        // no usable context is returned all the same, and shows it through Ok().
        return nullptr;
    }
}

}  // namespace Render
